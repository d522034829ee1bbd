/*
 * Keeps one printer's feed correction: it derives it, checks it, stores it and applies it.
 * fromMeasurements turns the distances measured on an uncalibrated page into offsets and scales.
 * These are rounded to the window's steps and must lie in range. save writes them as four
 * comma-separated numbers under the printer's escaped name, and loadChecked reads them back under
 * the same checks. applyTo wraps a certificate painter so that every draw runs under transform(),
 * which is combined with the painter's millimetre transform.
 */
#include "output/PrintCalibration.h"

#include "base/AppPaths.h"
#include "base/IniFile.h"

#include <QPrinter>
#include <QStringList>
#include <cmath>

namespace {
const QString kSection = QStringLiteral("打印校准");

// A printer name as an ini key: the characters that would end or split a key line are
// written as %XX, so that any name a driver reports reads back as itself.
QString keyOf(const QString& printerName)
{
    // "A=B" becomes "A%3DB". The percent sign is escaped too, so "50%" becomes "50%25" and cannot
    // be read as an escape.
    QString key;
    for (const QChar c : printerName) {
        if (c == QLatin1Char('%') || c == QLatin1Char('=') || c == QLatin1Char('[') || c == QLatin1Char(']')
            || c == QLatin1Char(';') || c.unicode() < 0x20)
            key += QLatin1Char('%') + QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            key += c;
    }
    // Blanks at either end would be trimmed away when the key is read.
    if (key.startsWith(QLatin1Char(' ')))
        key.replace(0, 1, QStringLiteral("%20"));
    // A name that is one blank becomes "%20" in the step above, so this end check sees '0' and
    // leaves it.
    if (key.endsWith(QLatin1Char(' ')))
        key.replace(key.size() - 1, 1, QStringLiteral("%20"));
    return key;
}

double roundTo(double value, double step)
{
    // Nearest multiple of step: roundTo(1.26, 0.1) is about 1.3. save prints fixed decimals, so
    // the stored text holds no binary residue.
    return std::round(value / step) * step;
}
}

QString PrintCalibration::fileOutputName()
{
    return QStringLiteral("打印到文件/PDF");
}

QString PrintCalibration::nameOf(const QPrinter& printer)
{
    // Every PDF output shares one calibration, whatever printer name the QPrinter reports.
    return printer.outputFormat() == QPrinter::PdfFormat ? fileOutputName() : printer.printerName();
}

bool PrintCalibration::isIdentity() const
{
    // Identity means zero offsets and 100 % scales, compared field by field.
    return *this == PrintCalibration();
}

bool PrintCalibration::inRange() const
{
    // The bounds are inclusive: an offset of exactly 20 mm or a scale of exactly 105 % is in
    // range.
    const auto within = [](double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; };
    return within(offsetXMm, -MaxOffsetMm, MaxOffsetMm) && within(offsetYMm, -MaxOffsetMm, MaxOffsetMm)
        && within(scaleXPercent, MinScalePercent, MaxScalePercent)
        && within(scaleYPercent, MinScalePercent, MaxScalePercent);
}

PrintCalibration PrintCalibration::rounded() const
{
    return { roundTo(offsetXMm, 0.1), roundTo(offsetYMm, 0.1), roundTo(scaleXPercent, 0.01),
        roundTo(scaleYPercent, 0.01) };
}

QTransform PrintCalibration::transform() const
{
    // Scale first, then translate, in page millimetres: x' = x · scaleX/100 + offsetX.
    return QTransform(scaleXPercent / 100.0, 0, 0, scaleYPercent / 100.0, offsetXMm, offsetYMm);
}

PaintCertificate PrintCalibration::applyTo(PaintCertificate paint) const
{
    // An uncalibrated painter is returned unchanged, so it gets no extra save and restore.
    if (isIdentity())
        return paint;
    const QTransform correction = transform();
    const auto corrected = [correction](const DrawCertificate& draw) {
        return DrawCertificate([correction, draw](QPainter& painter) {
            painter.save();
            // Combined with the painter's current transform. The restore below undoes it, so the
            // next draw starts uncorrected.
            painter.setTransform(correction, true);
            const Status drawn = draw(painter);
            painter.restore();
            return drawn;
        });
    };
    // A parallel painter keeps preparing apart from drawing; only the prepared draw is wrapped,
    // and a preparation failure passes through as it was.
    if (paint.parallel()) {
        return PaintCertificate::inParallel([paint, corrected](int row) -> Result<DrawCertificate> {
            Result<DrawCertificate> draw = paint.prepare(row);
            if (!draw)
                return draw.status();
            return corrected(*draw);
        });
    }
    return PaintCertificate([paint, corrected](QPainter& painter, int row) {
        return corrected([&](QPainter& p) { return paint(p, row); })(painter);
    });
}

Result<PrintCalibration> PrintCalibration::fromMeasurements(const OutputPage& page, const Measurements& measured)
{
    // The crosses sit 20 mm inside each edge, so a 210 mm wide page is meant to show 170 mm
    // across.
    const double across = page.widthMm - 40, down = page.heightMm - 40;
    if (across <= 0 || down <= 0 || measured.acrossMm <= 0 || measured.downMm <= 0)
        return Status::failure(QStringLiteral("page or measured distances not positive"));
    // The printer puts an intended x at x · k + d; printing x · s + o instead lands on x when
    // s = 1 / k and o = −d / k.
    const double kx = measured.acrossMm / across, ky = measured.downMm / down;
    // For a 210 mm page measured at 168.3 mm across, kx = 0.99. With 21 mm measured from the left,
    // dx = 21 − 19.8 = 1.2. That gives an offset of −1.212 and a scale of 101.0101, rounded to
    // −1.2 and 101.01.
    const double dx = measured.leftMm - 20 * kx, dy = measured.topMm - 20 * ky;
    PrintCalibration c { -dx / kx, -dy / ky, 100 / kx, 100 / ky };
    // Rounding comes before the range check, so the value checked is the one save would write.
    c = c.rounded();
    if (!c.inRange())
        return Status::failure(QStringLiteral("correction out of range"));
    return c;
}

PrintCalibration PrintCalibration::load(const QString& printerName)
{
    const Result<PrintCalibration> stored = loadChecked(printerName);
    return stored ? *stored : PrintCalibration();
}

Result<PrintCalibration> PrintCalibration::loadChecked(const QString& printerName)
{
    const std::optional<QString> text = IniFile::read(AppPaths::configFile(), kSection, keyOf(printerName));
    // A printer with nothing stored is not a failure; it prints with the identity.
    if (!text)
        return PrintCalibration();
    const QStringList parts = text->split(QLatin1Char(','));
    // The value must be exactly four parts; "1,2,3" or a fifth number fails before any part is
    // parsed.
    if (parts.size() != 4)
        return Status::failure(invalidText());
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v[i]))
            return Status::failure(invalidText());
    }
    const PrintCalibration c { v[0], v[1], v[2], v[3] };
    if (!c.inRange())
        return Status::failure(invalidText());
    return c;
}

Status PrintCalibration::save(const QString& printerName) const
{
    if (!inRange())
        return Status::failure(QStringLiteral("calibration out of range"));
    // Stored with one decimal for offsets and two for scales, e.g. "-1.2,0.0,101.01,100.00".
    const PrintCalibration r = rounded();
    const QString value = QStringLiteral("%1,%2,%3,%4")
                              .arg(QString::number(r.offsetXMm, 'f', 1), QString::number(r.offsetYMm, 'f', 1),
                                  QString::number(r.scaleXPercent, 'f', 2), QString::number(r.scaleYPercent, 'f', 2));
    return IniFile::write(AppPaths::configFile(), kSection, keyOf(printerName), value);
}
