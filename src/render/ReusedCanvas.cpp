/*
 * Keeps, for one reused image, the background it holds and the pieces last drawn over it, and
 * plans what the next certificate must put back and redraw. ready and takeBackground decide
 * whether the image can be reused, plan compares the new pieces with the last ones by key, sign
 * and area, and Attach publishes the canvas for one device through thread-local pointers that of()
 * reads.
 */
#include "render/ReusedCanvas.h"

#include <QHash>
#include <algorithm>

namespace {
// One canvas at a time per thread: the drawing runs on the thread that attached it.
thread_local const QPaintDevice* attachedDevice = nullptr;
thread_local ReusedCanvas* attachedCanvas = nullptr;
} // namespace

bool ReusedCanvas::ready(const QImage& image)
{
    m_claimed = false;
    if (m_background.isNull() || image.size() != m_background.size() || image.format() != m_background.format()) {
        clear();
        return false;
    }
    return true;
}

void ReusedCanvas::clear()
{
    m_background = QImage();
    m_last.clear();
    m_claimed = false;
}

bool ReusedCanvas::takeBackground(const QImage& background)
{
    m_claimed = true;
    // The same cacheKey means the image data is the one already copied in, so its pixels are in
    // place.
    if (!m_background.isNull() && background.cacheKey() == m_background.cacheKey())
        return true;
    m_background = background;
    m_last.clear();
    return false;
}

ReusedCanvas::Plan ReusedCanvas::plan(const QList<Piece>& pieces)
{
    QHash<QByteArray, qsizetype> last;
    for (qsizetype i = 0; i < m_last.size(); ++i)
        last.insert(m_last[i].key, i);
    Plan plan;
    plan.draw.resize(pieces.size(), true);
    QList<bool> lastKept(m_last.size(), false);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        const auto found = last.constFind(piece.key);
        // An empty sign never matches, so such a piece is always drawn.
        if (found == last.constEnd() || piece.sign.isEmpty())
            continue;
        const Piece& before = m_last[*found];
        if (before.sign == piece.sign && before.area == piece.area) {
            plan.draw[i] = false;
            lastKept[*found] = true;
        }
    }
    // What changes: the last row's pieces not drawn the same again, and this row's new ones.
    const auto change = [&](const QRect& area) {
        if (!plan.restore.contains(area))
            plan.restore.append(area);
    };
    for (qsizetype j = 0; j < m_last.size(); ++j)
        if (!lastKept[j])
            change(m_last[j].area);
    for (qsizetype i = 0; i < pieces.size(); ++i)
        if (plan.draw[i])
            change(pieces[i].area);
    // A kept piece that a change reaches is put back and drawn again, and is a change itself.
    for (bool again = true; again;) {
        again = false;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (plan.draw[i])
                continue;
            const QRect& area = pieces[i].area;
            if (std::any_of(
                    plan.restore.cbegin(), plan.restore.cend(), [&](const QRect& r) { return r.intersects(area); })) {
                plan.draw[i] = true;
                change(area);
                again = true;
            }
        }
    }
    m_last = pieces;
    return plan;
}

ReusedCanvas* ReusedCanvas::of(const QPaintDevice* device)
{
    return device && device == attachedDevice ? attachedCanvas : nullptr;
}

ReusedCanvas::Attach::Attach(const QPaintDevice* device, ReusedCanvas* canvas)
{
    attachedDevice = device;
    attachedCanvas = canvas;
}

ReusedCanvas::Attach::~Attach()
{
    attachedDevice = nullptr;
    attachedCanvas = nullptr;
}
