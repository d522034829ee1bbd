/*
 * Chooses where a floating panel stands by trying every pairing of a few candidate x and y
 * positions, pulling each inside the allowed area and keeping the cheapest. It also tells whether
 * a panel overlaps the selected item and its margin. The cost is a tuple compared term by term, so
 * any smaller overlap with the item and the essentials wins, whatever the later terms say.
 */
#include "app/PanelPlacement.h"

#include <algorithm>
#include <tuple>

namespace PanelPlacement {
namespace {

// Overlap in square pixels, or zero when the rectangles do not meet; qint64 keeps a large width
// times height from overflowing int.
qint64 covered(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

// An empty item stays empty: widened, a null rectangle would become a 12 by 12 square that panels
// would steer around with nothing selected.
QRect guarded(const QRect& item)
{
    return item.isEmpty() ? item : item.adjusted(-Gap, -Gap, Gap, Gap);
}

// A place inside the area; when the area is too small the top left corner stays visible,
// where the title and the fields begin.
QPoint inside(QPoint at, const QSize& size, const QRect& area)
{
    // The max comes after the min, so a panel wider than the area starts at area.left(): for an
    // area 800 wide at 0 and a panel 900 wide, the min gives -100 and the max gives 0.
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - size.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - size.height())));
    return at;
}

} // namespace

bool hidesItem(const QRect& panel, const Scene& scene)
{
    return covered(panel, guarded(scene.item)) > 0;
}

QPoint place(const QRect& panel, const Scene& scene)
{
    const int w = panel.width();
    const int h = panel.height();
    // The x candidates are the panel's current place, both edges of the preview and the area's
    // left edge; y works the same way with top and bottom.
    QList<int> xs { panel.x(), scene.preview.left(), scene.preview.right() + 1 - w, scene.area.left() };
    QList<int> ys { panel.y(), scene.preview.top(), scene.area.top(), scene.area.bottom() + 1 - h };
    if (!scene.page.isEmpty()) {
        xs << scene.page.right() + 1 + Gap << scene.page.left() - Gap - w;
        ys << scene.page.top();
    }
    if (!scene.item.isEmpty()) {
        const QRect g = guarded(scene.item);
        xs << g.right() + 1 << g.left() - w;
        ys << g.bottom() + 1 << g.top() - h << scene.item.top();
    }

    const QRect item = guarded(scene.item);
    using Cost = std::tuple<qint64, qint64, qint64, int>;
    auto sum = [](const QRect& r, const QList<QRect>& list) {
        qint64 total = 0;
        for (const QRect& l : list)
            total += covered(r, l);
        return total;
    };
    auto cost = [&](const QRect& r) {
        const int distance = (r.topLeft() - panel.topLeft()).manhattanLength();
        return Cost { covered(r, item) + sum(r, scene.essentials), sum(r, scene.controls),
            covered(r, scene.page) + 2 * sum(r, scene.others), distance };
    };

    // The current place, pulled inside, is the first candidate, and only a strictly lower cost
    // replaces it, so among equal costs the earlier place is kept.
    QPoint best = inside(panel.topLeft(), panel.size(), scene.area);
    Cost bestCost = cost(QRect(best, panel.size()));
    for (int x : xs)
        for (int y : ys) {
            const QPoint at = inside(QPoint(x, y), panel.size(), scene.area);
            const Cost c = cost(QRect(at, panel.size()));
            if (c < bestCost) {
                bestCost = c;
                best = at;
            }
        }
    return best;
}

} // namespace PanelPlacement
