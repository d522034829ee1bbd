// Batch export with a photo per row: the typical certificate (bench_output's) with a picture item
// linked to the column 照片, each row naming a JPEG photo beside the workbook, as people keep
// them (413 × 579 pixels, a 35 × 49 mm photo at 300 dpi, about 40 KB each; 250 different ones,
// named in turn). Each row's photo is checked before the batch and decoded once when its
// certificate is drawn, on the export workers. Prints the check's rows per second, then
// certificates per second of the export with the photos and, in the same run, without them,
// and the process's peak memory after each (peak memory only grows: run "photos" alone for its
// own peak, with several row counts to see that it does not grow with the rows).
//   build/bench/bench_photos [rows] [photos|plain|both]
#include "TypicalCertificate.h"
#include "base/AppPaths.h"
#include "layout/BuiltInPicture.h"
#include "paint/CertificateRows.h"
#include "output/ImageExport.h"
#include "output/OutputCheck.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace {
constexpr int DistinctPhotos = 250;

long peakMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// A face-like photo of its own: a coloured backdrop, a head and shoulders, some noise so that
// the encoder has the work a real photo gives it.
void writePhoto(const QString& file, int index)
{
    QImage image(413, 579, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((index * 37) % 360, 60, 235));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 190, 160));
    p.drawEllipse(QPointF(206, 230), 95, 120);
    p.setBrush(QColor::fromHsv((index * 53) % 360, 180, 90));
    p.drawRoundedRect(QRectF(40, 390, 333, 260), 120, 120);
    for (int i = 0; i < 4000; ++i) {
        const int x = (i * 7919 + index * 31) % 413, y = (i * 104729 + index * 17) % 579;
        image.setPixelColor(x, y, QColor::fromHsv((i + index) % 360, 40, 200));
    }
    p.end();
    QImageWriter writer(file, "jpeg");
    writer.setQuality(90);
    writer.write(image);
}

void report(const char* what, const BatchOutcome& outcome, qint64 ms)
{
    std::printf("%-44s %5d rows  %8lld ms  %7.1f certificates/s  peak %ld MiB\n", what, outcome.done,
        static_cast<long long>(ms), outcome.done * 1000.0 / std::max<qint64>(ms, 1), peakMiB());
    std::fflush(stdout);
}
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000;
    const QString mode = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("both");
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("tmp")));
    AppPaths::setProgramFolder(dir.path());
    const QString backgroundFile = dir.filePath(QStringLiteral("背景.jpg"));
    BuiltInPicture::image().save(backgroundFile, "JPG");
    const QString workbook = dir.filePath(QStringLiteral("名单"));
    QDir().mkpath(workbook + QStringLiteral("/照片"));
    for (int i = 0; i < std::min(rows, DistinctPhotos); ++i)
        writePhoto(workbook + QStringLiteral("/照片/学员 %1.jpg").arg(i + 1), i);

    Certificate plain = TypicalCertificate::make(backgroundFile);
    plain.page.orientation = QStringLiteral("横向");
    Certificate withPhoto = plain;
    PictureItem photo;
    photo.id = QStringLiteral("YZ2");
    photo.name = QStringLiteral("照片");
    photo.path = QStringLiteral("{照片}");
    photo.content = TypicalCertificate::seal(); // the stand-in, never drawn here
    photo.x = 190;
    photo.y = 60;
    photo.width = 30;
    photo.height = 42;
    withPhoto.pictures << photo;
    const OutputPage page = OutputPage::fromTemplate(plain.page);
    QList<BatchRow> batch;
    for (int i = 0; i < rows; ++i)
        batch.append(BatchRow { i, i + 2 });
    const CertificateRows::RowContents contents = [workbook](int row) -> ContentResolver {
        const QString name = QStringLiteral("学员%1").arg(row + 1);
        const QString number = QStringLiteral("NO-%1").arg(row + 1, 6, 10, QLatin1Char('0'));
        const QString file = QStringLiteral("照片/学员 %1.jpg").arg(row % DistinctPhotos + 1);
        return ContentResolver(
            [name, number, file](const QString& content) {
                if (content == QStringLiteral("{照片}"))
                    return file;
                return QString(content).replace(QStringLiteral("{姓名}"), name).replace(QStringLiteral("{编号}"), number);
            },
            workbook);
    };
    const int workers = BatchRun::defaultWorkers();
    QElapsedTimer timer;
    BatchOutcome outcome;
    if (mode != QStringLiteral("plain")) {
        timer.start();
        const QList<IncompleteRow> incomplete = OutputCheck::incomplete(withPhoto, batch, contents, true);
        const qint64 ms = std::max<qint64>(timer.elapsed(), 1);
        std::printf("check before the batch, %d rows: %lld ms, %.0f rows/s, %d incomplete\n", rows,
            static_cast<long long>(ms), rows * 1000.0 / ms, int(incomplete.size()));
        timer.restart();
        outcome = ImageExport::exportBatch(dir.filePath(QStringLiteral("photos")), page, QSize(1150, 768), Qt::white,
            CertificateRows::painter(std::make_shared<const Certificate>(withPhoto), contents, true), batch, nullptr,
            workers);
        const QByteArray label = QStringLiteral("export with photos, %1 workers").arg(workers).toLatin1();
        report(label.constData(), outcome, timer.elapsed());
    }
    if (mode != QStringLiteral("photos")) {
        timer.restart();
        outcome = ImageExport::exportBatch(dir.filePath(QStringLiteral("plain")), page, QSize(1150, 768), Qt::white,
            CertificateRows::painter(std::make_shared<const Certificate>(plain), contents, true), batch, nullptr,
            workers);
        const QByteArray label = QStringLiteral("export without photos, %1 workers").arg(workers).toLatin1();
        report(label.constData(), outcome, timer.elapsed());
    }
    return outcome.complete() ? 0 : 1;
}
