#pragma once

#include "base/Status.h"
#include "paint/OutputPage.h"

#include <QString>
#include <QTransform>
#include <optional>

class QPrinter;

// How one printer's paper feed is corrected: every position on the page is scaled from the
// paper's top-left corner and then shifted, x' = x · scaleX + offsetX (the same for y). Only
// printing uses it; the board, exported pictures and PDF documents are never corrected.
// Stored per printer name in ini/sys.ini, section "打印校准".
struct PrintCalibration {
    double offsetXMm = 0;
    double offsetYMm = 0;
    double scaleXPercent = 100;
    double scaleYPercent = 100;

    static constexpr double MaxOffsetMm = 20;
    static constexpr double MinScalePercent = 95;
    static constexpr double MaxScalePercent = 105;

    // The printer name under which printing to a file (PDF) keeps its calibration.
    static QString fileOutputName();
    // The name a printer's calibration is kept under: its own, or fileOutputName() when it
    // writes a file.
    static QString nameOf(const QPrinter& printer);

    bool isIdentity() const;
    // Offsets within ±20 mm, scales within 95 … 105 %.
    bool inRange() const;
    // Rounded to the steps the window offers: 0.1 mm and 0.01 %.
    PrintCalibration rounded() const;
    // The correction in page millimetres, applied before the millimetre-to-device transform.
    QTransform transform() const;
    // A painter that draws every certificate through the correction.
    PaintCertificate applyTo(PaintCertificate paint) const;

    // The correction that brings a page printed without one to its intended place. The user
    // measured, on the page printed uncalibrated: the top-left cross from the paper's left and
    // top edges (meant to be 20 mm each), the distance between the two top crosses (meant
    // page width − 40 mm) and between the two left crosses (meant page height − 40 mm).
    struct Measurements {
        double leftMm = 20;
        double topMm = 20;
        double acrossMm = 0;
        double downMm = 0;
    };
    static Result<PrintCalibration> fromMeasurements(const OutputPage& page, const Measurements& measured);

    // The stored calibration of a printer; the identity when none is stored or it is unreadable.
    static PrintCalibration load(const QString& printerName);
    // The same, but a stored value that does not read as four numbers in range (text, NaN,
    // 1e308, three numbers) is a failure: printing with no correction where the user set one is
    // said, never silent. The identity when none is stored.
    static Result<PrintCalibration> loadChecked(const QString& printerName);
    // The message for such a value.
    static QString invalidText() { return QStringLiteral("打印校准数值无效，已按未校准打印"); }
    Status save(const QString& printerName) const;

    bool operator==(const PrintCalibration&) const = default;
};
