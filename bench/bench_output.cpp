// Batch export and batch printing to PDF of 1,000 rows of a typical certificate: a reference
// background, five text items, a seal and a QR code linked to a column. Prints certificates
// per second and the process's peak memory.
#include "render/ImageExport.h"
#include "render/PrintJob.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>
#include <qrencode.h>
#include <sys/resource.h>

namespace {
long peakKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QImage makeBackground()
{
    QImage image(1024, 697, QImage::Format_RGB32);
    image.fill(QColor(255, 250, 235));
    QPainter p(&image);
    p.setPen(QPen(QColor(190, 20, 20), 18));
    p.drawRect(30, 30, 964, 637);
    p.setPen(QPen(QColor(220, 160, 40), 6));
    for (int i = 0; i < 40; ++i)
        p.drawEllipse(QPointF(512, 348), 60.0 + i * 9, 40.0 + i * 6);
    return image;
}

QImage makeSeal()
{
    QImage image(400, 400, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(220, 0, 0), 14));
    p.drawEllipse(QRectF(10, 10, 380, 380));
    p.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 60));
    p.drawText(QRectF(0, 0, 400, 400), Qt::AlignCenter, QStringLiteral("★"));
    return image;
}

// Stand-in for the certificate painter until the shared one is wired here.
PaintCertificate typicalCertificate(const OutputPage& page, const QStringList& names)
{
    const QImage background = makeBackground();
    const QImage seal = makeSeal();
    return [=](QPainter& p, int row) {
        p.drawImage(QRectF(0, 0, page.widthMm, page.heightMm), background);
        const QString name = names.value(row);
        const QStringList texts { QStringLiteral("荣誉证书"), name + QStringLiteral(" 同学："),
            QStringLiteral("在2024年度学习中表现优异，成绩突出，特发此证，以资鼓励。"),
            QStringLiteral("证书编号：") + QString::number(100000 + row), QStringLiteral("二〇二四年十二月") };
        const double sizes[] { 36, 18, 16, 11, 14 };
        const QPointF at[] { { 80, 30 }, { 30, 60 }, { 40, 75 }, { 30, 150 }, { 160, 140 } };
        for (int i = 0; i < 5; ++i) {
            QFont font(QStringLiteral("Noto Serif CJK SC"));
            font.setPointSizeF(sizes[i]);
            // A point size is a physical size: scale the font into the millimetre transform.
            p.save();
            p.translate(at[i]);
            p.scale(25.4 / 72.0 / 10, 25.4 / 72.0 / 10);
            font.setPointSizeF(sizes[i] * 10);
            p.setFont(font);
            p.setPen(i == 0 ? QColor(180, 0, 0) : Qt::black);
            p.drawText(QRectF(0, 0, 1600 / (25.4 / 72.0), 400), Qt::TextWordWrap, texts[i]);
            p.restore();
        }
        p.drawImage(QRectF(150, 105, 40, 40), seal);
        QRcode* code = QRcode_encodeString8bit(name.toUtf8().constData(), 0, QR_ECLEVEL_M);
        if (!code)
            return Status::failure(QStringLiteral("QR encoding failed"));
        const double module = 25.0 / code->width;
        for (int y = 0; y < code->width; ++y)
            for (int x = 0; x < code->width; ++x)
                if (code->data[y * code->width + x] & 1)
                    p.fillRect(QRectF(200 + x * module, 130 + y * module, module, module), Qt::black);
        QRcode_free(code);
        return Status::success();
    };
}

void report(const char* what, int rows, qint64 ms)
{
    std::printf("%-34s %5d rows  %8.1f ms  %7.1f certificates/s  peak %ld MiB\n", what, rows, double(ms),
        rows * 1000.0 / std::max<qint64>(ms, 1), peakKiB() / 1024);
    std::fflush(stdout);
}
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000;
    const OutputPage page { 238, 170, true };
    QStringList names;
    QList<BatchRow> batch;
    for (int i = 0; i < rows; ++i) {
        names << QStringLiteral("学生%1").arg(i + 1);
        batch.append(BatchRow { i, i + 2 });
    }
    const PaintCertificate paint = typicalCertificate(page, names);
    QTemporaryDir dir;

    QElapsedTimer timer;
    timer.start();
    BatchOutcome outcome = ImageExport::exportBatch(
        dir.filePath(QStringLiteral("jpg")), page, QSize(1150, 768), Qt::white, paint, batch, nullptr);
    report("export 1150x768 JPEG, one thread", outcome.done, timer.elapsed());
    timer.restart();
    outcome = ImageExport::exportBatch(
        dir.filePath(QStringLiteral("jpg2")), page, QSize(1150, 768), Qt::white, paint, batch, nullptr, 1);
    report("export 1150x768 JPEG, 1 encoder", outcome.done, timer.elapsed());

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("证书.pdf")));
    timer.restart();
    outcome = PrintJob::printBatch(printer, page, paint, batch, nullptr);
    report("print to PDF, one file per job", outcome.done, timer.elapsed());

    // The whole batch as one document, as `mojian-batch pdf` writes it.
    const QString document = dir.filePath(QStringLiteral("全部.pdf"));
    QPrinter one(QPrinter::HighResolution);
    one.setOutputFormat(QPrinter::PdfFormat);
    one.setOutputFileName(document);
    timer.restart();
    outcome = PrintJob::printDocument(one, page, paint, batch, nullptr);
    report("PDF document, one file", outcome.done, timer.elapsed());
    std::printf("PDF size %lld KiB\n", QFile(document).size() / 1024);
    return outcome.complete() ? 0 : 1;
}
