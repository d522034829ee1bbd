// Batch export and batch printing to PDF of 1,000 rows of a typical certificate: the built-in
// reference background, five text items, a seal and a QR code linked to a column, laid out by
// the certificate layout and painted by the certificate painter for every row. Prints
// certificates per second and the process's peak memory.
#include "app/AppPaths.h"
#include "render/BuiltInPicture.h"
#include "render/Certificate.h"
#include "render/CertificateLayout.h"
#include "render/CertificatePainter.h"
#include "render/ImageExport.h"
#include "render/PrintJob.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {
long peakMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

QByteArray sealPng()
{
    QImage image(400, 400, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(220, 0, 0), 14));
    p.drawEllipse(QRectF(10, 10, 380, 380));
    p.setBrush(QColor(220, 0, 0));
    p.drawEllipse(QRectF(170, 170, 60, 60));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

Certificate typicalCertificate(const QString& backgroundFile)
{
    Certificate c;
    c.page.id = QStringLiteral("MB0001");
    c.page.printWidth = 238;
    c.page.printHeight = 170;
    c.page.orientation = QStringLiteral("横向");
    c.page.layout = QStringLiteral("横排");
    c.page.alignment = QStringLiteral("左对齐");
    c.page.x = 40;
    c.page.y = 62;
    c.page.contentWidth = 160;
    c.page.lineSpacing = 8;
    c.page.letterSpacing = 1;
    c.page.background = backgroundFile;
    const QStringList mains { QStringLiteral("{姓名}"), QStringLiteral(" 同学：\n"),
        QStringLiteral("在二〇二四年度学习中表现优异，成绩突出，被评为优秀学员，特发此证，以资鼓励。") };
    for (int i = 0; i < mains.size(); ++i) {
        MainTextItem m;
        m.id = QStringLiteral("ZT%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        m.content = mains[i];
        m.fontSize = i == 0 ? 22 : 16;
        m.bold = i == 0;
        m.colour = i == 0 ? 0x0000C0 : 0;
        c.mainTexts << m;
    }
    const QStringList positioned { QStringLiteral("证书编号：{编号}"), QStringLiteral("二〇二四年十二月") };
    const QPointF at[] { { 30, 140 }, { 160, 130 } };
    for (int i = 0; i < positioned.size(); ++i) {
        PositionedTextItem t;
        t.id = QStringLiteral("QT%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        t.content = positioned[i];
        t.font = QStringLiteral("黑体");
        t.fontSize = 12;
        t.width = 70;
        t.x = at[i].x();
        t.y = at[i].y();
        c.positionedTexts << t;
    }
    PictureItem seal;
    seal.id = QStringLiteral("YZ0001");
    seal.content = sealPng();
    seal.x = 160;
    seal.y = 105;
    seal.width = seal.height = 38;
    c.pictures << seal;
    QrItem qr;
    qr.id = QStringLiteral("EW0001");
    qr.content = QStringLiteral("https://example.org/verify?no={编号}");
    qr.x = 190;
    qr.y = 20;
    qr.displaySize = 25;
    qr.pixelSize = 300;
    qr.level = 1;
    c.qrCodes << qr;
    return c;
}

void report(const char* what, const BatchOutcome& outcome, qint64 ms)
{
    std::printf("%-40s %5d rows  %8lld ms  %7.1f certificates/s  peak %ld MiB\n", what, outcome.done,
        static_cast<long long>(ms), outcome.done * 1000.0 / std::max<qint64>(ms, 1), peakMiB());
    std::fflush(stdout);
}
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000;
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("tmp")));
    AppPaths::setProgramFolder(dir.path()); // the QR encoder's scratch picture goes here
    const QString backgroundFile = dir.filePath(QStringLiteral("背景.jpg"));
    BuiltInPicture::image().save(backgroundFile, "JPG");

    const Certificate certificate = typicalCertificate(backgroundFile);
    const OutputPage page = OutputPage::fromTemplate(certificate.page);
    QList<BatchRow> batch;
    for (int i = 0; i < rows; ++i)
        batch.append(BatchRow { i, i + 2 });
    const auto painter = [&](bool background) {
        return PaintCertificate([&certificate, background](QPainter& p, int row) {
            const QString name = QStringLiteral("学员%1").arg(row + 1);
            const QString number = QStringLiteral("NO-%1").arg(row + 1, 6, 10, QLatin1Char('0'));
            const PageLayout layout = CertificateLayout::build(certificate, [&](const QString& content) {
                return QString(content)
                    .replace(QStringLiteral("{姓名}"), name)
                    .replace(QStringLiteral("{编号}"), number);
            });
            CertificatePainter::Options options;
            options.drawBackground = background;
            CertificatePainter::paint(p, layout, options);
            return Status::success();
        });
    };

    QElapsedTimer timer;
    timer.start();
    BatchOutcome outcome = ImageExport::exportBatch(
        dir.filePath(QStringLiteral("jpg0")), page, QSize(1150, 768), Qt::white, painter(true), batch, nullptr, 0);
    report("export 1150x768 JPEG, one thread", outcome, timer.elapsed());
    timer.restart();
    outcome = ImageExport::exportBatch(
        dir.filePath(QStringLiteral("jpg1")), page, QSize(1150, 768), Qt::white, painter(true), batch, nullptr, 1);
    report("export 1150x768 JPEG, encoding on 1 worker", outcome, timer.elapsed());

    for (bool background : { false, true }) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(
            dir.filePath(background ? QStringLiteral("b/证书.pdf") : QStringLiteral("a/证书.pdf")));
        QDir().mkpath(dir.filePath(background ? QStringLiteral("b") : QStringLiteral("a")));
        timer.restart();
        outcome = PrintJob::printBatch(printer, page, painter(background), batch, nullptr);
        report(background ? "print to PDF, background ticked" : "print to PDF, background unticked", outcome,
            timer.elapsed());
    }
    return 0;
}
