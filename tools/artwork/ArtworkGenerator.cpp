// Draws the program's artwork into resources/pictures/. Run once after changing a drawing:
//   tools/artwork/build.sh && QT_QPA_PLATFORM=offscreen /tmp/mojian-artwork resources/pictures [contact-sheet.png]
// The pictures are committed; the program never runs this.
//
// Every picture has a real alpha channel. Fully transparent pixels are stored as white, which
// the picture buttons treat as the transparent colour, and no opaque pixel is pure white, so
// keying white never punches holes into a drawing.

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>
#include <functional>

namespace {

// Directory that save writes into and contactSheet reads from; main sets it before any drawing,
// because both build their paths from it.
QString outDir;

// Colours shared by the drawing helpers. Each helper takes a Palette, so one drawing can be
// rendered in normal and in hover colours. paper is 0xFD rather than white, so a sheet's fill
// survives the white keying in save.
struct Palette {
    QColor ink { 0x34, 0x49, 0x5E };
    QColor blue { 0x2B, 0x7B, 0xD6 };
    QColor blueDark { 0x1F, 0x5F, 0xA8 };
    QColor green { 0x2F, 0xA5, 0x5A };
    QColor greenDark { 0x23, 0x82, 0x4A };
    QColor red { 0xD9, 0x45, 0x3B };
    QColor redDark { 0xB2, 0x31, 0x28 };
    QColor orange { 0xF0, 0xA0, 0x30 };
    QColor orangeDark { 0xC8, 0x7D, 0x17 };
    QColor paper { 0xFD, 0xFD, 0xFD };
    QColor paperEdge { 0x8A, 0x98, 0xA6 };
    QColor paperLine { 0xB4, 0xBF, 0xCA };
    QColor grey { 0x8E, 0x9A, 0xA6 };
    QColor greyDark { 0x55, 0x65, 0x75 };
    QColor sky { 0x8E, 0xC9, 0xF5 };
    QColor hill { 0x4C, 0xAF, 0x50 };
    QColor sun { 0xFF, 0xC8, 0x3D };
};

// The hover picture: the same drawing, livelier.
Palette hotPalette()
{
    Palette p;
    // Each listed colour keeps its hue and gains 25 saturation and 22 value, capped at 255. For
    // example, orange's value of 0xF0 (240) would become 262 and is capped to 255. paper,
    // paperEdge, paperLine and sun are not listed and stay as they are.
    for (QColor* c : { &p.ink, &p.blue, &p.blueDark, &p.green, &p.greenDark, &p.red, &p.redDark, &p.orange,
             &p.orangeDark, &p.greyDark, &p.grey, &p.sky, &p.hill })
        *c = QColor::fromHsv(c->hsvHue(), qMin(255, c->hsvSaturation() + 25), qMin(255, c->value() + 22));
    return p;
}

void save(QImage image, const QString& name)
{
    // The painter draws into premultiplied alpha; converting to straight alpha lets the tests
    // below compare the colour channels directly.
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Only alpha exactly 0 or exactly 255 is touched. Transparent pixels get white colour
            // with alpha 0, and opaque pure white is lowered to 0xFEFEFE. Partly transparent edge
            // pixels are left as drawn.
            if (qAlpha(line[x]) == 0)
                line[x] = qRgba(255, 255, 255, 0);
            else if (qAlpha(line[x]) == 255 && (line[x] & 0xFFFFFF) == 0xFFFFFF)
                line[x] = qRgb(0xFE, 0xFE, 0xFE);
        }
    }
    // A name may hold a relative part such as "../icons/mojian-48", which resolves against outDir.
    const QString file = outDir + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!image.save(file))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
}

// Renders one picture: a w×h canvas cleared to transparent, antialiased painting by the callback,
// then save.
void draw(const QString& name, int w, int h, const std::function<void(QPainter&)>& paint)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paint(p);
    // The painter is ended before save, so the image holds the finished drawing and is no longer
    // being painted when it is converted.
    p.end();
    save(image, name);
}

QPen pen(const QColor& c, double width)
{
    // Round caps and joins soften the ends and corners of short strokes at the small sizes the
    // buttons use.
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A sheet with a folded top-right corner.
void sheet(QPainter& p, const Palette& c, QRectF r, double fold, double edge)
{
    // The outline runs clockwise from the top-left and cuts the top-right corner diagonally by
    // fold. With fold 0, as the printer uses, the two cut points coincide and the outline is a
    // plain rectangle.
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(pen(c.paperEdge, edge));
    p.setBrush(c.paper);
    p.drawPath(path);
    // The ear is an open path. When filled it closes into the triangle under the fold. When
    // stroked it draws only the fold's two inner edges, because the diagonal is already part of
    // the outline.
    QPainterPath ear;
    ear.moveTo(r.right() - fold, r.top());
    ear.lineTo(r.right() - fold, r.top() + fold);
    ear.lineTo(r.right(), r.top() + fold);
    p.setBrush(QColor(0xDD, 0xE3, 0xE9));
    p.drawPath(ear);
}

// Draws n rules, step apart, starting at y. The last rule stops halfway between x0 and x1, like
// the end of a paragraph; x0 10 and x1 24 end it at 17.
void textLines(QPainter& p, const Palette& c, double x0, double x1, double y, double step, int n, double width)
{
    p.setPen(pen(c.paperLine, width));
    for (int i = 0; i < n; ++i)
        p.drawLine(QPointF(x0, y + i * step), QPointF(i == n - 1 ? (x0 + x1) / 2 : x1, y + i * step));
}

// A landscape picture: sky, sun and two hills inside a rounded frame.
void landscape(QPainter& p, const Palette& c, QRectF r, double edge)
{
    QPainterPath frame;
    frame.addRoundedRect(r, 2.5, 2.5);
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, c.sky.lighter(112));
    sky.setColorAt(1, c.sky);
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawPath(frame);
    // The clip trims the sun and hills to the rounded frame. restore removes the clip before the
    // frame is stroked, so the outline is drawn in full width.
    p.save();
    p.setClipPath(frame);
    p.setBrush(c.sun);
    p.drawEllipse(QPointF(r.left() + r.width() * 0.72, r.top() + r.height() * 0.3), r.width() * 0.11, r.width() * 0.11);
    QPainterPath far;
    far.moveTo(r.left(), r.bottom());
    far.lineTo(r.left() + r.width() * 0.35, r.top() + r.height() * 0.38);
    far.lineTo(r.left() + r.width() * 0.7, r.bottom());
    p.setBrush(c.hill.darker(115));
    p.drawPath(far);
    QPainterPath near;
    near.moveTo(r.left() + r.width() * 0.3, r.bottom());
    near.lineTo(r.left() + r.width() * 0.66, r.top() + r.height() * 0.55);
    // The near hill reaches one unit past the frame's right edge, and the clip cuts off the
    // excess.
    near.lineTo(r.right() + 1, r.bottom());
    p.setBrush(c.hill);
    p.drawPath(near);
    p.restore();
    p.setPen(pen(c.greyDark, edge));
    p.setBrush(Qt::NoBrush);
    p.drawPath(frame);
}

// A round badge with a light rim so it stands apart from what it overlaps.
void badge(QPainter& p, QPointF centre, double r, const QColor& fill, const QColor& dark)
{
    // A near-white disc 1.3 larger is drawn first as the rim. It is 0xFD, not white, so save does
    // not key it out.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFD, 0xFD, 0xFD));
    p.drawEllipse(centre, r + 1.3, r + 1.3);
    // The gradient centre sits up and left of the disc and its radius is 1.6 r, so the light
    // top-left shades into the dark colour toward the lower right.
    QRadialGradient g(centre - QPointF(r * 0.35, r * 0.35), r * 1.6);
    g.setColorAt(0, fill.lighter(112));
    g.setColorAt(1, dark);
    p.setBrush(g);
    p.drawEllipse(centre, r, r);
}

void arrowRight(QPainter& p, QPointF centre, double size, const QColor& colour)
{
    // Every length scales with size. For size 9 the stroke is 2.52 wide, the shaft runs from x
    // -4.5 to 4.05, and both arms meet at 4.5.
    p.setPen(pen(colour, size * 0.28));
    p.drawLine(centre + QPointF(-size * 0.5, 0), centre + QPointF(size * 0.45, 0));
    p.drawLine(centre + QPointF(size * 0.05, -size * 0.42), centre + QPointF(size * 0.5, 0));
    p.drawLine(centre + QPointF(size * 0.05, size * 0.42), centre + QPointF(size * 0.5, 0));
}

void plus(QPainter& p, QPointF centre, double size, double width, const QColor& colour)
{
    p.setPen(pen(colour, width));
    p.drawLine(centre + QPointF(-size / 2, 0), centre + QPointF(size / 2, 0));
    p.drawLine(centre + QPointF(0, -size / 2), centre + QPointF(0, size / 2));
}

void minus(QPainter& p, QPointF centre, double size, double width, const QColor& colour)
{
    p.setPen(pen(colour, width));
    p.drawLine(centre + QPointF(-size / 2, 0), centre + QPointF(size / 2, 0));
}

// A pencil from tail (top right) to tip (bottom left).
void pencil(QPainter& p, const Palette& c, QPointF tip, double length, double width)
{
    // Draws in a frame rotated -45° about the tip. Qt's y axis points down, so the local x axis
    // runs up and to the right, from the tip toward the tail.
    p.save();
    p.translate(tip);
    p.rotate(-45);
    const double w = width / 2;
    const double cone = width * 1.15;
    QPainterPath body;
    // The body starts where the wooden cone ends, 1.15 width from the tip, and stops 0.8 width
    // short of length, where the red end block sits. With width 4.6 and length 16 the cone is 5.29
    // long and the block spans 12.32 to 16.
    body.addRect(QRectF(cone, -w, length - cone - width * 0.8, width));
    QLinearGradient g(0, -w, 0, w);
    g.setColorAt(0, c.orange.lighter(115));
    g.setColorAt(1, c.orangeDark);
    p.setPen(pen(c.orangeDark.darker(130), width * 0.12));
    p.setBrush(g);
    p.drawPath(body);
    p.setBrush(c.red.lighter(120));
    p.drawRect(QRectF(length - width * 0.8, -w, width * 0.8, width));
    QPainterPath wood;
    wood.moveTo(0, 0);
    wood.lineTo(cone, -w);
    wood.lineTo(cone, w);
    wood.closeSubpath();
    p.setBrush(QColor(0xF3, 0xD9, 0xA8));
    p.drawPath(wood);
    // The lead covers the first 38% of the cone. It has no pen, so it sits flat on the wood.
    QPainterPath lead;
    lead.moveTo(0, 0);
    lead.lineTo(cone * 0.38, -w * 0.38);
    lead.lineTo(cone * 0.38, w * 0.38);
    lead.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c.ink);
    p.drawPath(lead);
    p.restore();
}

// With stack false one printed sheet comes out. With stack true two more sheets lie behind it, the
// front sheet moves, and a blue badge with three bars is drawn over the stack.
void printer(QPainter& p, const Palette& c, bool stack)
{
    // Paper going in at the top.
    sheet(p, c, QRectF(11.5, 3.5, 17, 14), 0, 1.2);
    // Body.
    QPainterPath body;
    // The body starts at 13.5 and is drawn after the incoming sheet, which reaches 17.5, so the
    // body covers the sheet's lower edge.
    body.addRoundedRect(QRectF(3.5, 13.5, 33, 15), 3.5, 3.5);
    QLinearGradient g(0, 13, 0, 29);
    g.setColorAt(0, c.greyDark.lighter(135));
    g.setColorAt(1, c.greyDark);
    p.setPen(pen(c.ink, 1.2));
    p.setBrush(g);
    p.drawPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(c.ink.darker(115));
    p.drawRoundedRect(QRectF(8, 23.5, 24, 3.5), 1.5, 1.5);
    p.setBrush(c.green.lighter(130));
    p.drawEllipse(QPointF(31, 18), 1.6, 1.6);
    // Output.
    if (stack) {
        sheet(p, c, QRectF(12.5, 23, 19, 14.5), 0, 1.1);
        sheet(p, c, QRectF(10.5, 24.5, 19, 14), 0, 1.1);
    }
    // The text rules below are placed relative to whichever output rectangle was chosen, so they
    // follow the front sheet in both layouts.
    const QRectF out = stack ? QRectF(8.5, 26, 19, 12.5) : QRectF(10.5, 25, 19, 13.5);
    sheet(p, c, out, 0, 1.2);
    textLines(p, c, out.left() + 3.5, out.right() - 3.5, out.top() + 4, 3.2, 3, 1.3);
    if (stack) {
        badge(p, QPointF(33.5, 32.5), 5.2, c.blue, c.blueDark);
        p.setPen(Qt::NoPen);
        p.setBrush(c.paper);
        // Three paper-coloured bars, 2.1 apart, are drawn on the badge.
        p.drawRect(QRectF(31, 29.7, 5, 1.5));
        p.drawRect(QRectF(31, 31.8, 5, 1.5));
        p.drawRect(QRectF(31, 33.9, 5, 1.5));
    }
}

// Draws the five top buttons for one palette. With hot true each name gains "-hot" and each
// drawing is lifted over a shadow, so main calls this once for each state.
void topButtons(const Palette& c, bool hot)
{
    const QString suffix = hot ? QStringLiteral("-hot") : QString();
    // The hover picture lifts the drawing by a pixel over a soft shadow.
    auto draw = [hot](const QString& name, int w, int h, const std::function<void(QPainter&)>& paint) {
        ::draw(name, w, h, [&](QPainter& p) {
            // The shadow is painted before the translation, so only the drawing moves up one unit.
            // The shadow stays as a 17 by 2.5 ellipse centred at y 37.5 in a 40-unit picture.
            if (hot) {
                QRadialGradient shadow(QPointF(20, 37.5), 17);
                shadow.setColorAt(0, QColor(0, 0, 0, 60));
                shadow.setColorAt(1, QColor(0, 0, 0, 0));
                p.setPen(Qt::NoPen);
                p.setBrush(shadow);
                p.drawEllipse(QPointF(20, 37.5), 17, 2.5);
                p.translate(0, -1);
            }
            // ::draw runs this callback before it returns, so the references captured by both
            // lambdas are still valid here.
            paint(p);
        });
    };
    draw(QStringLiteral("preview") + suffix, 40, 40, [&](QPainter& p) {
        sheet(p, c, QRectF(5.5, 3.5, 23, 31), 6, 1.4);
        textLines(p, c, 10, 24, 12, 4, 3, 1.6);
        p.setPen(Qt::NoPen);
        p.setBrush(c.red);
        p.drawRoundedRect(QRectF(9.5, 26, 5.5, 5.5), 1, 1);
        QRadialGradient glass(QPointF(23.5, 22.5), 9);
        glass.setColorAt(0, QColor(255, 255, 255, 150));
        glass.setColorAt(1, QColor(c.sky.red(), c.sky.green(), c.sky.blue(), 150));
        p.setPen(pen(c.ink, 3));
        p.setBrush(glass);
        p.drawEllipse(QPointF(25, 24), 7.5, 7.5);
        p.setPen(pen(c.ink, 4.2));
        p.drawLine(QPointF(30.7, 29.7), QPointF(36, 35));
        p.setPen(pen(QColor(255, 255, 255, 200), 1.5));
        // drawArc angles are in sixteenths of a degree. This highlight starts at 100° and spans
        // 70° on the upper left of the lens.
        p.drawArc(QRectF(20.5, 19.5, 9, 9), 100 * 16, 70 * 16);
    });
    draw(QStringLiteral("export") + suffix, 40, 40, [&](QPainter& p) {
        landscape(p, c, QRectF(3.5, 6.5, 27, 22), 1.4);
        badge(p, QPointF(29, 29), 8, c.green, c.greenDark);
        arrowRight(p, QPointF(29, 29), 9, c.paper);
    });
    draw(QStringLiteral("batchexport") + suffix, 40, 40, [&](QPainter& p) {
        // Two frames lie behind the landscape, each step 4 units right and up. The loop draws i=2,
        // the farthest, first, so the nearer frame and then the landscape overlap it.
        for (int i = 2; i >= 1; --i) {
            QPainterPath back;
            back.addRoundedRect(QRectF(3.5 + 4 * i, 10.5 - 4 * i, 25, 20), 2.5, 2.5);
            p.setPen(pen(c.greyDark, 1.2));
            p.setBrush(c.paper);
            p.drawPath(back);
        }
        landscape(p, c, QRectF(3.5, 10.5, 25, 20), 1.4);
        badge(p, QPointF(29.5, 30.5), 8, c.green, c.greenDark);
        arrowRight(p, QPointF(29.5, 30.5), 9, c.paper);
    });
    draw(QStringLiteral("print") + suffix, 40, 40, [&](QPainter& p) { printer(p, c, false); });
    draw(QStringLiteral("batchprint") + suffix, 40, 40, [&](QPainter& p) { printer(p, c, true); });
}

void listButtons(const Palette& c)
{
    draw(QStringLiteral("refresh"), 24, 24, [&](QPainter& p) {
        const QRectF ring(4.5, 4.5, 15, 15);
        p.setBrush(Qt::NoBrush);
        p.setPen(pen(c.green, 2.4));
        // The green arc covers 30°–180° and the blue arc 210°–360°, which leaves two 30° gaps. The
        // heads sit at 180° and 0° on the ring (centre 12,12, radius 7.5), where each arc ends.
        p.drawArc(ring, 30 * 16, 150 * 16);
        p.setPen(pen(c.blue, 2.4));
        p.drawArc(ring, 210 * 16, 150 * 16);
        auto head = [&](QPointF at, double angle, const QColor& colour) {
            p.save();
            p.translate(at);
            p.rotate(angle);
            QPainterPath tri;
            // The triangle's apex is at -4.2 on y, so at 0° it points up and at 180° it points
            // down.
            tri.moveTo(0, -4.2);
            tri.lineTo(4.2, 0.8);
            tri.lineTo(-4.2, 0.8);
            tri.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawPath(tri);
            p.restore();
        };
        head(QPointF(4.5, 12), 180, c.green);
        head(QPointF(19.5, 12), 0, c.blue);
    });
    // The three template buttons share this page, fold and rule layout, and differ only in the
    // mark drawn over it.
    const QRectF doc(3.5, 1.5, 14, 19);
    draw(QStringLiteral("template-add"), 24, 24, [&](QPainter& p) {
        sheet(p, c, doc, 4.5, 1.1);
        textLines(p, c, 6.5, 14.5, 8, 3, 3, 1.2);
        badge(p, QPointF(17, 17), 5.5, c.green, c.greenDark);
        plus(p, QPointF(17, 17), 6, 1.9, c.paper);
    });
    draw(QStringLiteral("template-edit"), 24, 24, [&](QPainter& p) {
        sheet(p, c, doc, 4.5, 1.1);
        textLines(p, c, 6.5, 14.5, 8, 3, 3, 1.2);
        pencil(p, c, QPointF(10.5, 21.5), 16, 4.6);
    });
    draw(QStringLiteral("template-delete"), 24, 24, [&](QPainter& p) {
        sheet(p, c, doc, 4.5, 1.1);
        textLines(p, c, 6.5, 14.5, 8, 3, 3, 1.2);
        badge(p, QPointF(17, 17), 5.5, c.red, c.redDark);
        minus(p, QPointF(17, 17), 6, 2.0, c.paper);
    });
}

void smallButtons(const Palette& c)
{
    draw(QStringLiteral("add"), 20, 20, [&](QPainter& p) {
        badge(p, QPointF(10, 10), 8, c.green, c.greenDark);
        plus(p, QPointF(10, 10), 8, 2.2, c.paper);
    });
    draw(QStringLiteral("delete"), 20, 20, [&](QPainter& p) {
        badge(p, QPointF(10, 10), 8, c.red, c.redDark);
        minus(p, QPointF(10, 10), 8, 2.3, c.paper);
    });
    draw(QStringLiteral("edit"), 20, 20, [&](QPainter& p) {
        p.setPen(pen(c.ink, 1.3));
        // A short ink line runs out from just under the pencil's tip.
        p.drawLine(QPointF(2.5, 18), QPointF(9, 18));
        pencil(p, c, QPointF(2.5, 17.5), 19, 5);
    });
    draw(QStringLiteral("save"), 20, 20, [&](QPainter& p) {
        QPainterPath disk;
        // The disk outline has its top-right corner cut at 45°, from 14.5 to 17.5.
        disk.moveTo(2.5, 2.5);
        disk.lineTo(14.5, 2.5);
        disk.lineTo(17.5, 5.5);
        disk.lineTo(17.5, 17.5);
        disk.lineTo(2.5, 17.5);
        disk.closeSubpath();
        QLinearGradient g(0, 2, 0, 18);
        g.setColorAt(0, c.blue.lighter(110));
        g.setColorAt(1, c.blueDark);
        p.setPen(pen(c.blueDark.darker(120), 1.1));
        p.setBrush(g);
        p.drawPath(disk);
        p.setPen(Qt::NoPen);
        p.setBrush(c.paper);
        p.drawRoundedRect(QRectF(5, 3, 9, 5.5), 0.8, 0.8);
        p.setBrush(c.blueDark);
        p.drawRect(QRectF(10.5, 4, 2, 3.5));
        p.setBrush(c.paper);
        p.drawRoundedRect(QRectF(5, 11, 10, 6), 0.8, 0.8);
        p.setPen(pen(c.paperLine, 0.9));
        p.drawLine(QPointF(6.5, 13.2), QPointF(13.5, 13.2));
        p.drawLine(QPointF(6.5, 15.2), QPointF(13.5, 15.2));
    });
    draw(QStringLiteral("close"), 20, 20, [&](QPainter& p) {
        QLinearGradient g(0, 2, 0, 18);
        g.setColorAt(0, c.greyDark.lighter(125));
        g.setColorAt(1, c.greyDark);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(2, 2, 16, 16), 3.5, 3.5);
        p.setPen(pen(c.paper, 2.2));
        p.drawLine(QPointF(6.5, 6.5), QPointF(13.5, 13.5));
        p.drawLine(QPointF(13.5, 6.5), QPointF(6.5, 13.5));
    });
    draw(QStringLiteral("open-picture"), 20, 20, [&](QPainter& p) {
        QPainterPath back;
        back.moveTo(1.5, 4.5);
        back.lineTo(7, 4.5);
        back.lineTo(8.5, 6);
        back.lineTo(16.5, 6);
        back.lineTo(16.5, 16.5);
        back.lineTo(1.5, 16.5);
        back.closeSubpath();
        p.setPen(pen(c.orangeDark, 1.1));
        p.setBrush(c.orange.darker(105));
        p.drawPath(back);
        // The folder's back is drawn first, then the picture inside it, then the front flap. The
        // flap covers the lower part of the picture.
        landscape(p, c, QRectF(5, 2.5, 11, 9), 0.9);
        QPainterPath front;
        front.moveTo(1.5, 16.5);
        front.lineTo(4, 9);
        front.lineTo(18.8, 9);
        front.lineTo(16.5, 16.5);
        front.closeSubpath();
        QLinearGradient g(0, 9, 0, 17);
        g.setColorAt(0, c.sun);
        g.setColorAt(1, c.orange);
        p.setPen(pen(c.orangeDark, 1.1));
        p.setBrush(g);
        p.drawPath(front);
    });
}

void indicator(const Palette& c)
{
    draw(QStringLiteral("indicator"), 32, 20, [&](QPainter& p) {
        QPainterPath tab;
        tab.moveTo(1.5, 2.5);
        tab.lineTo(23, 2.5);
        tab.lineTo(30.5, 10);
        tab.lineTo(23, 17.5);
        tab.lineTo(1.5, 17.5);
        tab.closeSubpath();
        QLinearGradient g(0, 2, 0, 18);
        g.setColorAt(0, QColor(0x7F, 0xB3, 0x87));
        g.setColorAt(1, QColor(0x4E, 0x8A, 0x5A));
        p.setPen(pen(QColor(0x3F, 0x72, 0x4A), 1));
        p.setBrush(g);
        p.drawPath(tab);
        p.setPen(Qt::NoPen);
        p.setBrush(c.paper);
        for (int i = 0; i < 3; ++i) {
            p.drawEllipse(QPointF(7, 6.5 + 3.5 * i), 1.2, 1.2);
            // Three rows 3.5 apart, each a dot and a bar. The third bar is 4 shorter, 7 instead of
            // 11.
            p.drawRoundedRect(QRectF(10, 5.8 + 3.5 * i, 11 - (i == 2 ? 4 : 0), 1.5), 0.7, 0.7);
        }
    });
}

QFont cjk(int pixelSize, bool bold, bool serif)
{
    // The family is requested by name. If it is not installed, Qt substitutes another font, so the
    // text still renders but its shapes depend on the machine that runs this.
    QFont f(serif ? QStringLiteral("Noto Serif CJK SC") : QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// A round seal with the program's name, drawn slightly uneven as a stamp is.
void seal(QPainter& p, QPointF centre, double r, const QColor& red)
{
    p.save();
    p.translate(centre);
    // The seal is drawn in a frame centred on the seal and tilted -8°, so the ring, star and text
    // all share the tilt.
    p.rotate(-8);
    p.setPen(QPen(red, r * 0.09));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0, 0), r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(red);
    QPainterPath star;
    // The star has ten vertices every 36°, starting straight up. They alternate between 0.27 r and
    // 0.11 r and are raised by 0.05 r. The first vertex starts the path and the others are joined
    // to it.
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double rr = i % 2 ? r * 0.11 : r * 0.27;
        const QPointF pt(std::cos(a) * rr, std::sin(a) * rr - r * 0.05);
        i ? star.lineTo(pt) : star.moveTo(pt);
    }
    star.closeSubpath();
    p.drawPath(star);
    p.setPen(red);
    p.setFont(cjk(int(r * 0.42), true, true));
    p.drawText(QRectF(-r, r * 0.22, 2 * r, r * 0.55), Qt::AlignCenter, QStringLiteral("墨笺"));
    p.restore();
}

void aboutPicture()
{
    draw(QStringLiteral("about"), 336, 448, [&](QPainter& p) {
        QLinearGradient bg(0, 0, 0, 448);
        bg.setColorAt(0, QColor(0x2E, 0x4A, 0x62));
        bg.setColorAt(1, QColor(0x1B, 0x2C, 0x3B));
        p.setPen(Qt::NoPen);
        p.setBrush(bg);
        p.drawRoundedRect(QRectF(0, 0, 336, 448), 18, 18);
        // The certificate.
        p.save();
        p.translate(168, 196);
        p.rotate(-4);
        const QRectF page(-118, -150, 236, 300);
        // The shadow is the page shifted 6,8 in the rotated frame and drawn before the page, so it
        // shows only beyond the page's lower right.
        p.setBrush(QColor(0, 0, 0, 70));
        p.drawRect(page.translated(6, 8));
        QLinearGradient paper(page.topLeft(), page.bottomRight());
        paper.setColorAt(0, QColor(0xFD, 0xF8, 0xEC));
        paper.setColorAt(1, QColor(0xF1, 0xE6, 0xCC));
        p.setBrush(paper);
        p.drawRect(page);
        const QColor gold(0xC0, 0x95, 0x2E);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(gold, 4));
        p.drawRect(page.adjusted(12, 12, -12, -12));
        p.setPen(QPen(gold, 1.2));
        p.drawRect(page.adjusted(19, 19, -19, -19));
        p.setPen(QColor(0xA8, 0x26, 0x22));
        p.setFont(cjk(34, true, true));
        p.drawText(QRectF(page.left(), page.top() + 34, page.width(), 50), Qt::AlignCenter, QStringLiteral("荣誉证书"));
        p.setPen(QPen(QColor(0x9A, 0x8C, 0x74), 3, Qt::SolidLine, Qt::RoundCap));
        // Five rules 22 apart. The first is indented 22, like a paragraph's start, and the last
        // ends at the page's centre.
        for (int i = 0; i < 5; ++i) {
            const double y = page.top() + 116 + i * 22;
            const double indent = i == 0 ? 22 : 0;
            const double end = i == 4 ? page.center().x() : page.right() - 40;
            p.drawLine(QPointF(page.left() + 40 + indent, y), QPointF(end, y));
        }
        seal(p, QPointF(page.right() - 66, page.bottom() - 62), 36, QColor(0xD0, 0x2A, 0x24, 225));
        p.restore();
        // The brush that signs it.
        p.save();
        // The shaft, the gold ferrule and the dark hair tip share a frame rotated -38°. The tip's
        // curves meet at x -14, in front of the ferrule at x 22.
        p.translate(70, 392);
        p.rotate(-38);
        QLinearGradient shaft(0, -7, 0, 7);
        shaft.setColorAt(0, QColor(0x8D, 0x5A, 0x33));
        shaft.setColorAt(1, QColor(0x5B, 0x36, 0x1C));
        p.setPen(Qt::NoPen);
        p.setBrush(shaft);
        p.drawRoundedRect(QRectF(22, -6.5, 170, 13), 6, 6);
        p.setBrush(QColor(0xC9, 0xA2, 0x4B));
        p.drawRect(QRectF(22, -7.5, 12, 15));
        QPainterPath tip;
        tip.moveTo(22, -7);
        tip.cubicTo(8, -8, 2, -2, -14, 0);
        tip.cubicTo(2, 2, 8, 8, 22, 7);
        tip.closeSubpath();
        p.setBrush(QColor(0x1E, 0x1E, 0x22));
        p.drawPath(tip);
        p.restore();
        // The name.
        p.setPen(QColor(0xF5, 0xEC, 0xD6));
        p.setFont(cjk(40, true, true));
        p.drawText(QRectF(130, 378, 190, 52), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("墨笺"));
        p.setFont(cjk(13, false, false));
        p.setPen(QColor(0xC8, 0xD3, 0xDD));
        p.drawText(QRectF(130, 420, 190, 20), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("V2.5.1"));
    });
}

// The program's icon, drawn on a 64-pixel grid; the desktop menu's sizes scale the same drawing.
void programIcon(const QString& name, int size)
{
    draw(name, size, size, [&](QPainter& p) {
        // Everything below uses the 64-unit grid. Scaling by size/64 enlarges the shapes and the
        // font together, so size 256 is four times the 64 drawing.
        p.scale(size / 64.0, size / 64.0);
        QLinearGradient g(0, 0, 64, 64);
        g.setColorAt(0, QColor(0xE0, 0x3E, 0x33));
        g.setColorAt(1, QColor(0xA8, 0x22, 0x1C));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(3, 3, 58, 58), 10, 10);
        p.setPen(QPen(QColor(0xFB, 0xEF, 0xE6), 2.2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(8, 8, 48, 48), 6, 6);
        p.setPen(QColor(0xFB, 0xEF, 0xE6));
        p.setFont(cjk(38, true, true));
        p.drawText(QRectF(3, 1, 58, 60), Qt::AlignCenter, QStringLiteral("墨"));
    });
}

// A magnified sheet of every picture on the backgrounds they sit on, for checking them by eye.
void contactSheet(const QString& file)
{
    // Only files directly in outDir are listed, in name order, so the icons written to ../icons do
    // not appear.
    const QStringList names = QDir(outDir).entryList({ QStringLiteral("*.png") }, QDir::Files, QDir::Name);
    const QList<QColor> backgrounds { QColor(0xF0, 0xF0, 0xF0), QColor(0xE4, 0xEB, 0xE7) };
    const int cell = 180;
    // The row count rounds up: 41 pictures need (41+3)/4 = 11 rows of four cells.
    QImage sheetImage(cell * 4, cell * int((names.size() + 3) / 4), QImage::Format_RGB32);
    sheetImage.fill(Qt::white);
    QPainter p(&sheetImage);
    int i = 0;
    for (const QString& name : names) {
        const QImage picture(outDir + QLatin1Char('/') + name);
        const QRect box((i % 4) * cell, (i / 4) * cell, cell, cell);
        // The left and right halves of each cell get the two backgrounds, so each picture is seen
        // on both.
        p.fillRect(box.adjusted(0, 0, -cell / 2, 0), backgrounds[0]);
        p.fillRect(box.adjusted(cell / 2, 0, 0, 0), backgrounds[1]);
        // Pictures wider than 100 are shrunk to fit the cell. Smaller ones are enlarged by an
        // integer factor, at least 1, that brings the longest side near 80. A 40×40 button gets 2,
        // a 20×20 one 4, and the 32×20 indicator 2.
        const int zoom = picture.width() > 100 ? 0 : qMax(1, 80 / qMax(picture.width(), picture.height()));
        if (zoom) {
            const QImage big = picture.scaled(picture.size() * zoom);
            p.drawImage(box.left() + 5, box.top() + 5, big);
            // Below the enlarged copy the picture is drawn at its real size once on each
            // background, to show it as it appears on screen.
            p.drawImage(box.left() + cell / 2 + 5, box.top() + 120, picture);
            p.drawImage(box.left() + 5, box.top() + 120, picture);
        } else {
            p.drawImage(box.adjusted(5, 5, -5, -25),
                picture.scaled(cell - 10, cell - 30, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
        p.setPen(Qt::black);
        p.drawText(box.adjusted(4, 0, 0, -4), Qt::AlignBottom | Qt::AlignLeft, name);
        ++i;
    }
    p.end();
    sheetImage.save(file);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // Without an argument, the output goes to resources/pictures relative to the working
    // directory.
    outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources/pictures");
    QDir().mkpath(outDir);
    const Palette normal;
    // Only the top buttons get hover variants; the other groups are drawn once, with the normal
    // palette.
    topButtons(normal, false);
    topButtons(hotPalette(), true);
    listButtons(normal);
    smallButtons(normal);
    indicator(normal);
    aboutPicture();
    programIcon(QStringLiteral("mojian"), 64);
    // The desktop menu's icons (hicolor theme) sit beside the pictures in resources/icons.
    for (const int size : { 48, 128, 256 })
        programIcon(QStringLiteral("../icons/mojian-%1").arg(size), size);
    // The contact sheet is built last, after every picture above has been written, because it
    // reads them back from outDir.
    if (argc > 2)
        contactSheet(QString::fromLocal8Bit(argv[2]));
    return 0;
}
