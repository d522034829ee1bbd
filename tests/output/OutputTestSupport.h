#pragma once

#define ZX_USE_UTF8
#include "../render/RenderKit.h"
#include "paint/OutputPage.h"
#include "output/OutputSource.h"
#include "output/ui/PrinterChooser.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <ZXing/ReadBarcode.h>
#include <functional>
#include <qrencode.h>

// Helpers shared by the printing and export tests: a small certificate painter with boxes at
// known millimetre positions and a QR symbol drawn straight from libqrencode, and the judges
// (poppler for PDFs, zxing-cpp for QR symbols).
namespace OutputTest {

inline const QColor BackgroundColour(255, 200, 0); // the "reference picture": an orange page

// Colours compared with room for a lossy picture codec in the PDF.
inline bool near(const QColor& a, const QColor& b, int tolerance = 8)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

// A 10 × 10 mm black box at (20, 30) mm, and a 40 mm QR symbol of value at (120, 40) mm.
inline void paintTestCertificate(QPainter& p, const OutputPage& page, const QString& value, bool background)
{
    if (background)
        p.fillRect(QRectF(0, 0, page.widthMm, page.heightMm), BackgroundColour);
    p.fillRect(QRectF(20, 30, 10, 10), Qt::black);
    QRcode* code = QRcode_encodeString8bit(value.toUtf8().constData(), 0, QR_ECLEVEL_M);
    if (!code)
        return;
    const int quiet = 4;
    const double module = 40.0 / (code->width + 2 * quiet);
    p.fillRect(QRectF(120, 40, 40, 40), Qt::white);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                p.fillRect(QRectF(120 + (x + quiet) * module, 40 + (y + quiet) * module, module, module), Qt::black);
    QRcode_free(code);
}

// An OutputSource over a list of row values; row -1 paints "current".
class TestSource : public OutputSource {
public:
    OutputPage pageValue { 238, 170, true };
    QStringList values; // one value per data row
    int firstSheetRow = 2; // header in row 1
    QString current = QStringLiteral("current");
    QColor board = Qt::white;
    bool lastBackground = false;
    std::function<void(int row)> onPaint; // called as each row is painted

    Result<OutputPage> page() override { return pageValue; }
    QList<BatchRow> dataRows() override
    {
        QList<BatchRow> rows;
        for (int i = 0; i < values.size(); ++i)
            rows.append(BatchRow { i, firstSheetRow + i });
        return rows;
    }
    Result<PaintCertificate> painter(bool background) override
    {
        lastBackground = background;
        return PaintCertificate([this, background](QPainter& p, int row) {
            if (onPaint)
                onPaint(row);
            paintTestCertificate(p, pageValue, row < 0 ? current : values.value(row), background);
            return Status::success();
        });
    }
    QColor boardBackground() override { return board; }
};

// Prints to a PDF file instead of asking; counts how often it was asked.
class PdfChooser : public PrinterChooser {
public:
    explicit PdfChooser(QString file, int resolution = 1200)
        : m_file(std::move(file))
        , m_resolution(resolution)
    {
    }
    int asked = 0;
    bool answer = true;
    bool choose(QPrinter& printer, QWidget*) override
    {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_file);
        printer.setResolution(m_resolution);
        return answer;
    }

private:
    QString m_file;
    int m_resolution;
};

inline QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// pdfinfo's "Page size: w x h pts" and "Pages: n".
struct PdfInfo {
    double widthPt = 0;
    double heightPt = 0;
    int pages = 0;
};
inline PdfInfo pdfInfo(const QString& file)
{
    const QString out = run(QStringLiteral("pdfinfo"), { file });
    PdfInfo info;
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(out);
    if (size.hasMatch()) {
        info.widthPt = size.captured(1).toDouble();
        info.heightPt = size.captured(2).toDouble();
    }
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
    if (pages.hasMatch())
        info.pages = pages.captured(1).toInt();
    return info;
}

// The PDF's text as poppler extracts it (pdftotext -layout), and whether every entry of its
// cross-reference table points at the object it names.
inline QString pdfText(const QString& file)
{
    return run(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), file, QStringLiteral("-") });
}
inline bool crossReferencesHold(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pdf = f.readAll();
    const qsizetype xref = pdf.mid(pdf.lastIndexOf("startxref") + 9).trimmed().split('\n').value(0).toLongLong();
    const QList<QByteArray> head = pdf.mid(xref, 64).split('\n');
    if (head.value(0) != "xref")
        return false;
    const int count = head.value(1).split(' ').value(1).toInt();
    const qsizetype entries = xref + head.value(0).size() + head.value(1).size() + 2;
    for (int n = 1; n < count; ++n) {
        const QByteArray entry = pdf.mid(entries + 20 * n, 20);
        if (entry.size() == 20 && entry.at(17) == 'n'
            && !pdf.mid(entry.left(10).toLongLong()).startsWith(QByteArray::number(n) + " 0 obj"))
            return false;
    }
    return count > 1;
}

// The PDF's first page as a picture at dpi, rasterised by poppler.
inline QImage rasterise(const QString& pdf, int dpi, const QString& scratchDir)
{
    const QString base = scratchDir + QStringLiteral("/page");
    QFile::remove(base + QStringLiteral(".png"));
    run(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
            base });
    return QImage(base + QStringLiteral(".png"));
}

// Bounds of the dark pixels inside region.
inline QRect darkBounds(const QImage& image, const QRect& region)
{
    QRect bounds;
    const QRect r = region.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

using RenderKit::decodeQr;

} // namespace OutputTest
