#pragma once

#include <QColor>
#include <QtGlobal>

// Page units: millimetres (double), origin at the paper's top-left corner, y downward.
// Spacings and font sizes are points; this is the one place that converts them.
namespace Units {

constexpr double MmPerInch = 25.4;
constexpr double PointsPerInch = 72.0;
constexpr double MmPerPoint = MmPerInch / PointsPerInch;

constexpr double pointsToMm(double points)
{
    return points * MmPerPoint;
}
constexpr double mmToPoints(double mm)
{
    return mm / MmPerPoint;
}
constexpr double mmToPixels(double mm, double dpi)
{
    return mm * dpi / MmPerInch;
}
constexpr double pixelsToMm(double pixels, double dpi)
{
    return pixels * MmPerInch / dpi;
}

// Stored colours are one number: red in the lowest byte, green in the second, blue in the third.
inline QColor colourFromNumber(quint32 n)
{
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}
inline quint32 numberFromColour(const QColor& c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

} // namespace Units
