// Batch export and batch printing to PDF of 1,000 rows of the typical certificate (background,
// five main text items and three positioned ones, a seal, a QR code linked to a column), laid
// out by the certificate layout and painted by the certificate painter for every row. Prints
// certificates per second and the process's peak memory.
//   build/bench/bench_output [rows] [export|print|pdf|workers|all] [barcodes]
// `barcodes` adds a Code 128 and a Data Matrix, both linked to columns, to every certificate:
// run it beside the same command without it (farm-bench) for what barcodes cost.
// The second argument runs one part alone, for profiling it (valgrind --tool=callgrind);
// `workers` is the export on all workers alone, without the one-thread run and the encoder's.
// Beside the export it measures the bare encoder, libjpeg-turbo, on the same painted certificate
// at the same quality and subsampling, in the same run: the floor an export can reach.
#include "TypicalCertificate.h"
#include "base/AppPaths.h"
#include "base/HeapSettings.h"
#include "layout/BuiltInPicture.h"
#include "layout/Certificate.h"
#include "layout/QrEncoder.h"
#include "output/OutputCheck.h"
#include "paint/CertificateRows.h"
#include "output/ImageExport.h"
#include "output/PrintJob.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <thread>
#include <turbojpeg.h>
#include <vector>

namespace {
long peakMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

qint64 millis(const timeval& t)
{
    return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000;
}

// Processor time of the whole process so far, all threads, in milliseconds.
qint64 cpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return millis(usage.ru_utime) + millis(usage.ru_stime);
}

// The part of it spent in the kernel (writing and syncing files, faults, thread hand-overs).
qint64 systemMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return millis(usage.ru_stime);
}

qint64 cpuAtStart = 0;
qint64 systemAtStart = 0;

void start()
{
    cpuAtStart = cpuMs();
    systemAtStart = systemMs();
}

void report(const char* what, const BatchOutcome& outcome, qint64 ms)
{
    const qint64 cpu = cpuMs() - cpuAtStart;
    std::printf(
        "%-40s %5d rows  %8lld ms  %7.1f certificates/s  peak %ld MiB  (%.2f cores busy)  system %.2f ms each\n", what,
        outcome.done, static_cast<long long>(ms), outcome.done * 1000.0 / std::max<qint64>(ms, 1), peakMiB(),
        double(cpu) / std::max<qint64>(ms, 1), double(systemMs() - systemAtStart) / std::max(outcome.done, 1));
    if (!outcome.status)
        std::printf("  failed: %s\n", qPrintable(outcome.status.error()));
    std::fflush(stdout);
}

struct Rate {
    double perSecond = 0; // certificates per second of wall time
    double cpuMsEach = 0; // processor time per certificate, all threads
};

// The bare encoder: the painted certificate encoded count times on threads threads, nothing else
// (the pixels as the painter leaves them, 4:2:0 as Qt's writer encodes them).
Rate bareEncoder(const QImage& image, int count, int threads, int quality)
{
    QElapsedTimer timer;
    timer.start();
    const qint64 cpu = cpuMs();
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            tjhandle handle = tjInitCompress();
            unsigned char* jpeg = nullptr;
            unsigned long size = 0;
            for (int i = t; i < count; i += threads)
                tjCompress2(handle, image.constBits(), image.width(), int(image.bytesPerLine()), image.height(),
                    TJPF_BGRX, &jpeg, &size, TJSAMP_420, quality, 0);
            tjFree(jpeg);
            tjDestroy(handle);
        });
    }
    for (std::thread& t : pool)
        t.join();
    const qint64 ms = std::max<qint64>(timer.elapsed(), 1);
    return { count * 1000.0 / ms, double(cpuMs() - cpu) / count };
}

Rate reportExport(const char* what, const BatchOutcome& outcome, qint64 ms)
{
    report(what, outcome, ms);
    return { outcome.done * 1000.0 / std::max<qint64>(ms, 1),
        double(cpuMs() - cpuAtStart) / std::max(outcome.done, 1) };
}

void reportEncoder(const char* what, const Rate& bare, const Rate& exported)
{
    std::printf("%-40s %7.1f certificates/s  %.2f ms cpu each;  export/encoder: %.2fx the cost, %.2fx the time\n", what,
        bare.perSecond, bare.cpuMsEach, exported.cpuMsEach / std::max(bare.cpuMsEach, 1e-9),
        bare.perSecond / std::max(exported.perSecond, 1e-9));
    std::fflush(stdout);
}
}

int main(int argc, char** argv)
{
    HeapSettings::keepFreedMemory(); // as the program and the command line do
    QGuiApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000;
    const QString only = argc > 2 && QLatin1String(argv[2]) != QLatin1String("all") ? QString::fromLocal8Bit(argv[2]) : QString();
    const auto wanted = [&](const char* part) { return only.isEmpty() || only == QLatin1String(part); };
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("tmp")));
    AppPaths::setProgramFolder(dir.path()); // the QR encoder's scratch picture goes here
    const QString backgroundFile = dir.filePath(QStringLiteral("背景.jpg"));
    BuiltInPicture::image().save(backgroundFile, "JPG");

    const bool barcodes = argc > 3 && QLatin1String(argv[3]) == QLatin1String("barcodes");
    Certificate certificate = TypicalCertificate::make(backgroundFile);
    if (barcodes)
        certificate = TypicalCertificate::withBarcodes(certificate);
    certificate.page.orientation = QStringLiteral("横向");
    const OutputPage page = OutputPage::fromTemplate(certificate.page);
    QList<BatchRow> batch;
    for (int i = 0; i < rows; ++i)
        batch.append(BatchRow { i, i + 2 });
    const auto shared = std::make_shared<const Certificate>(certificate);
    const auto contents = [](int row) -> ContentResolver {
        const QString name = QStringLiteral("学员%1").arg(row + 1);
        const QString number = QStringLiteral("NO-%1").arg(row + 1, 6, 10, QLatin1Char('0'));
        return [name, number](const QString& content) {
            return QString(content).replace(QStringLiteral("{姓名}"), name).replace(QStringLiteral("{编号}"), number);
        };
    };
    const auto painter = [&](bool background) { return CertificateRows::painter(shared, contents, background); };
    QElapsedTimer timer;
    BatchOutcome outcome;
    if (only == QLatin1String("workers")) {
        timer.start();
        start();
        outcome = ImageExport::exportBatch(dir.filePath(QStringLiteral("jpg1")), page, QSize(1150, 768), Qt::white,
            painter(true), batch, nullptr, BatchRun::defaultWorkers());
        report("export 1150x768 JPEG, all workers", outcome, timer.elapsed());
        return outcome.complete() ? 0 : 1;
    }
    if (wanted("export")) {
        timer.start();
        start();
        outcome = ImageExport::exportBatch(
            dir.filePath(QStringLiteral("jpg0")), page, QSize(1150, 768), Qt::white, painter(true), batch, nullptr, 0);
        const Rate oneThread = reportExport("export 1150x768 JPEG, one thread", outcome, timer.elapsed());
        const QImage certificate = ImageExport::render(page, QSize(1150, 768), Qt::white, painter(true), 0);
        reportEncoder("bare encoder, one thread", bareEncoder(certificate, rows, 1, 95), oneThread);
        timer.restart();
        start();
        const int workers = BatchRun::defaultWorkers();
        outcome = ImageExport::exportBatch(dir.filePath(QStringLiteral("jpg1")), page, QSize(1150, 768), Qt::white,
            painter(true), batch, nullptr, workers);
        const QByteArray label = QStringLiteral("export 1150x768 JPEG, %1 workers").arg(workers).toLatin1();
        const Rate allCores = reportExport(label.constData(), outcome, timer.elapsed());
        const QByteArray bareLabel = QStringLiteral("bare encoder, %1 threads").arg(workers).toLatin1();
        reportEncoder(bareLabel.constData(), bareEncoder(certificate, rows, workers, 95), allCores);
    }

    for (bool background : { false, true }) {
        if (!wanted("print"))
            break;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(
            dir.filePath(background ? QStringLiteral("b/证书.pdf") : QStringLiteral("a/证书.pdf")));
        QDir().mkpath(dir.filePath(background ? QStringLiteral("b") : QStringLiteral("a")));
        timer.restart();
        start();
        outcome = PrintJob::printBatch(printer, page, painter(background), batch, nullptr);
        report(background ? "print to PDF, background ticked" : "print to PDF, background unticked", outcome,
            timer.elapsed());
    }

    // The whole batch as one document, as `mojian-batch pdf` writes it.
    if (!wanted("pdf"))
        return outcome.complete() ? 0 : 1;
    const QString document = dir.filePath(QStringLiteral("全部.pdf"));
    QPrinter one(QPrinter::HighResolution);
    one.setOutputFormat(QPrinter::PdfFormat);
    one.setOutputFileName(document);
    // The check before the batch, as every output runs it, and the document: each row's QR
    // symbol is encoded once between them.
    const qint64 encodedBefore = QrEncoder::encodings();
    const QList<IncompleteRow> incomplete = OutputCheck::incomplete(*shared, batch, contents, false);
    timer.restart();
    start();
    outcome = PrintJob::printDocument(one, page, painter(false), batch, nullptr);
    report("PDF document, one file", outcome, timer.elapsed());
    std::printf("PDF size %lld KiB\n", static_cast<long long>(QFile(document).size() / 1024));
    std::printf("QR encodes per row, check and document: %.2f (%lld rows left out by the check)\n",
        double(QrEncoder::encodings() - encodedBefore) / std::max(rows, 1), static_cast<long long>(incomplete.size()));
    return outcome.complete() ? 0 : 1;
}
