/*
 * Splits a certificate into comparable pieces so a reused canvas can redraw only what changed
 * since the last row. Each picture, line of characters, block's rules and QR code gets a stable
 * key, a byte signature of what it puts on the device, its device-pixel area, and a draw closure
 * at the same index. The canvas's plan then names the areas to restore from the background and the
 * pieces to draw, in that order.
 */
#include "render/CertificateParts.h"

#include "render/GlyphMasks.h"
#include "render/ReusedCanvas.h"

#include <QPainter>
#include <functional>
#include <memory>
#include <vector>

using namespace CertificateParts;

namespace {

// What a piece draws, as bytes to compare with the last row's.
template <class T> void sign(QByteArray& bytes, const T& value)
{
    // Copies the value's raw bytes, so equal signatures mean bitwise-equal values.
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void sign(QByteArray& bytes, const QRectF& r)
{
    for (double v : { r.x(), r.y(), r.width(), r.height() })
        sign(bytes, v);
}

} // namespace

// Each picture, QR code, run of characters on one line and a block's rules is a piece of its
// own, in the order the certificate painter paints them: the pieces drawn the same as on the
// last row where nothing else changes are kept as they stand (ReusedCanvas::plan).
void CertificateParts::paintPieces(
    QPainter& painter, const PageLayout& layout, ReusedCanvas& canvas, const QImage& background)
{
    // Signatures use device coordinates from this transform, so a moved or scaled page changes
    // every piece.
    const QTransform t = painter.worldTransform();
    QList<ReusedCanvas::Piece> pieces;
    std::vector<std::function<void()>> draws;
    // pieces and draws grow together, so index i in the plan's draw list selects draws[i].
    const auto add = [&](QByteArray key, QByteArray sign, QRect area, std::function<void()> draw) {
        pieces.append(ReusedCanvas::Piece { std::move(key), std::move(sign), area });
        draws.push_back(std::move(draw));
    };
    for (qsizetype i = 0; i < layout.pictures.size(); ++i) {
        const PictureBox& box = layout.pictures[i];
        const QRectF rect = box.drawn();
        QByteArray bytes;
        sign(bytes, box.picture.identity());
        sign(bytes, t.mapRect(rect));
        sign(bytes, box.keepProportions);
        add("P" + QByteArray::number(i), bytes, devicePixels(t, rect),
            [&painter, &box, rect] { paintPicture(painter, rect, box.picture, true, !box.keepProportions); });
    }
    const auto addText = [&](const TextBlock& block, qsizetype b) {
        struct Placed {
            const LaidChar* ch;
            QTransform toDevice;
            GlyphMasks::Mask mask;
        };
        // One piece per run of characters on one line.
        for (qsizetype i = 0, run = 0; i < block.chars.size(); ++run) {
            const int line = block.chars[i].line;
            auto placed = std::make_shared<std::vector<Placed>>();
            QByteArray bytes;
            QRect area;
            bool known = true;
            for (; i < block.chars.size() && block.chars[i].line == line; ++i) {
                const LaidChar& ch = block.chars[i];
                if (ch.glyphs.isEmpty())
                    continue;
                const QTransform toDevice = charToDevice(ch, block, t);
                const GlyphMasks::Mask mask = GlyphMasks::mask(ch, toDevice);
                // The run's signature is replaced by an empty one at add, and this character's
                // area comes from the outline's control points.
                if (mask.image.isNull()) {
                    known = false; // an outline filled directly: not compared
                    area |= devicePixels(toDevice, ch.outline.controlPointRect());
                } else {
                    sign(bytes, mask.image.cacheKey());
                    sign(bytes, mask.topLeft);
                    area |= QRect(mask.topLeft, mask.image.size());
                }
                placed->push_back(Placed { &ch, toDevice, mask });
            }
            if (placed->empty())
                continue;
            // Main text uses block index -1, giving keys such as T-1:0.
            add("T" + QByteArray::number(b) + ':' + QByteArray::number(run), known ? bytes : QByteArray(), area,
                [&painter, placed, t] {
                    for (const Placed& p : *placed) {
                        if (!p.mask.image.isNull()) {
                            // Masks are already in device pixels at their top-left, so they are
                            // drawn with no transform.
                            painter.setWorldTransform(QTransform());
                            painter.drawImage(p.mask.topLeft, p.mask.image);
                        } else {
                            painter.setWorldTransform(p.toDevice);
                            fillOutline(painter, *p.ch);
                        }
                    }
                    // Leaves the painter at the page transform for the pieces after this one.
                    painter.setWorldTransform(t);
                });
        }
        if (block.rules.isEmpty())
            return;
        QByteArray bytes;
        QRect area;
        for (const LaidRule& rule : block.rules) {
            sign(bytes, (block.transform * t).mapRect(rule.rect));
            sign(bytes, rule.colour.rgba64());
            area |= devicePixels(block.transform * t, rule.rect);
        }
        add("R" + QByteArray::number(b), bytes, area, [&painter, &block, t] { paintRules(painter, block, t); });
    };
    addText(layout.mainText, -1);
    for (qsizetype b = 0; b < layout.positionedTexts.size(); ++b)
        addText(layout.positionedTexts[b], b);
    for (qsizetype i = 0; i < layout.qrCodes.size(); ++i) {
        const QrBox& qr = layout.qrCodes[i];
        QByteArray bytes;
        sign(bytes, t.mapRect(qr.rect));
        sign(bytes, t.mapRect(qr.modulesArea));
        sign(bytes, qr.transparent);
        sign(bytes, qr.symbol.modules);
        bytes.append(reinterpret_cast<const char*>(qr.symbol.dark.data()), qsizetype(qr.symbol.dark.size()));
        add("Q" + QByteArray::number(i), bytes, devicePixels(t, qr.rect),
            [&painter, &qr] { paintQr(painter, qr, true); });
    }
    const ReusedCanvas::Plan plan = canvas.plan(pieces);
    painter.setWorldTransform(QTransform());
    // Restored areas are in device pixels, so the background is copied with no transform and
    // clipped to its own rect.
    for (const QRect& area : plan.restore) {
        const QRect r = area & background.rect();
        if (!r.isEmpty())
            painter.drawImage(r.topLeft(), background, r);
    }
    painter.setWorldTransform(t);
    // Only the pieces the plan marks are drawn; kept pieces stay as they stand on the canvas.
    for (std::size_t i = 0; i < draws.size(); ++i)
        if (plan.draw[qsizetype(i)])
            draws[i]();
}
