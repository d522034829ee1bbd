#pragma once

#include "render/PageLayout.h"

#include <QImage>
#include <QRect>
#include <QTransform>

class QPainter;
class ReusedCanvas;

// The parts of painting a certificate that the certificate painter shares with the painting
// of its items piece by piece on a reused canvas (CanvasPieces.cpp). The painter's transform
// maps millimetres to the device unless said otherwise.
namespace CertificateParts {

// The device pixels a shape within bounds covers under t, with the pixel its antialiased edge
// may reach around it.
QRect devicePixels(const QTransform& t, const QRectF& bounds);
// The transform of a character's outline (glyph units) to the device, base being the block's.
QTransform charToDevice(const LaidChar& ch, const TextBlock& block, const QTransform& base);
// A character's outline filled in its colour under the painter's transform.
void fillOutline(QPainter& painter, const LaidChar& ch);
// A block's underlines and strike-outs.
void paintRules(QPainter& painter, const TextBlock& block, const QTransform& base);
// A picture into its rectangle; everyRow: the same picture is drawn on every row of a batch.
void paintPicture(QPainter& painter, const QRectF& rect, const Picture& picture, bool raster, bool everyRow);
void paintQr(QPainter& painter, const QrBox& qr, bool raster);

// The items of a certificate on a reused canvas whose background is in place: only the
// pieces that differ from the last row's are drawn, on the background put back beneath them.
void paintPieces(QPainter& painter, const PageLayout& layout, ReusedCanvas& canvas, const QImage& background);

} // namespace CertificateParts
