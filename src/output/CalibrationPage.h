#pragma once

#include "paint/OutputPage.h"

#include <QPointF>
#include <QString>
#include <QList>

// The page a user prints to measure a printer's feed: millimetre rulers along the top and left
// edges and cross-hairs 20 mm in from each corner and at the centre, each labelled with the
// position it is meant to land on. Painted on a painter whose transform maps millimetres to the
// device, like a certificate.
namespace CalibrationPage {
// Where the crosses are meant to be: top-left, top-right, bottom-left, bottom-right, centre.
QList<QPointF> crosses(const OutputPage& page);
// The label of a cross, e.g. "(20.0,20.0)".
QString label(const QPointF& position);
void paint(QPainter& painter, const OutputPage& page, const QString& printerName);
}
