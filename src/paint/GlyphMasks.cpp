#include "paint/GlyphMasks.h"

#include <QHash>
#include <QPainter>
#include <cmath>

namespace {

struct Key {
    // The glyphs of one face: what the outline is made of.
    QRawFont font;
    QList<quint32> glyphs;
    double m11 = 0, m12 = 0, m21 = 0, m22 = 0; // the scale, slant and turn
    double fx = 0, fy = 0; // where within a pixel the outline's origin falls
    QRgb colour = 0;

    bool operator==(const Key&) const = default;
};

size_t qHash(const Key& k, size_t seed = 0)
{
    return qHashMulti(seed, k.font, k.glyphs, k.m11, k.m12, k.m21, k.m22, k.fx, k.fy, k.colour);
}

struct Kept {
    QImage image;
    QPoint offset; // of the image's corner from the whole-pixel origin
};

struct Store {
    QHash<Key, Kept> kept;
    qint64 bytes = 0;
};

} // namespace

GlyphMasks::Mask GlyphMasks::mask(const LaidChar& ch, const QTransform& toDevice)
{
    if (ch.outline.isEmpty() || toDevice.type() > QTransform::TxShear)
        return {};
    // The origin to the nearest step within its pixel: a character moves by at most half a
    // step, and each character has at most Steps × Steps placements to keep.
    const double qx = std::round(toDevice.dx() * Steps);
    const double qy = std::round(toDevice.dy() * Steps);
    const double ix = std::floor(qx / Steps);
    const double iy = std::floor(qy / Steps);
    const Key key { ch.font, ch.glyphs, toDevice.m11(), toDevice.m12(), toDevice.m21(), toDevice.m22(),
        (qx - ix * Steps) / Steps, (qy - iy * Steps) / Steps, ch.colour.rgba() };
    const QPoint whole { int(ix), int(iy) };

    thread_local Store store;
    if (auto it = store.kept.constFind(key); it != store.kept.constEnd())
        return { it->image, whole + it->offset };

    // A copy of our own to fill: the outline's data is shared with rows drawn on other
    // threads, and filling a path caches into its data.
    QPainterPath own;
    own.addPath(ch.outline);
    const QTransform within(key.m11, key.m12, key.m21, key.m22, key.fx, key.fy);
    const QRectF bounds = within.mapRect(own.controlPointRect());
    // One pixel around the outline for the antialiased edge.
    const QPoint corner(int(std::floor(bounds.left())) - 1, int(std::floor(bounds.top())) - 1);
    const QSize size(int(std::ceil(bounds.right())) + 1 - corner.x(), int(std::ceil(bounds.bottom())) + 1 - corner.y());
    if (size.width() > MaxSide || size.height() > MaxSide || size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setTransform(within * QTransform::fromTranslate(-corner.x(), -corner.y()));
    painter.fillPath(own, ch.colour);
    painter.end();

    if (store.bytes + image.sizeInBytes() > Budget) {
        store.kept.clear();
        store.bytes = 0;
    }
    store.bytes += image.sizeInBytes();
    store.kept.insert(key, Kept { image, corner });
    return { image, whole + corner };
}
