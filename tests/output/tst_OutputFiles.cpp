#include "OutputTestSupport.h"
#include "TestRegistry.h"
#include "base/DiskRoom.h"
#include "base/ScratchFiles.h"
#include "output/ImageExport.h"
#include "output/PdfFile.h"
#include "output/PrintJob.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPrinter>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <sys/mount.h>
#include <sys/stat.h>

using namespace OutputTest;

// Files that output writes: a PDF takes its name only when whole, every file gets the mode
// the user's umask gives, and scratch files left by a killed run go at the next run.
class TestOutputFiles : public QObject {
    Q_OBJECT

    static PaintCertificate noisyPages()
    {
        // Pictures of noise do not compress: each page adds about a quarter of a megabyte.
        return PaintCertificate([](QPainter& p, int row) {
            QImage noise(300, 300, QImage::Format_RGB32);
            QRandomGenerator random(quint32(row + 1));
            for (int y = 0; y < noise.height(); ++y)
                for (int x = 0; x < noise.width(); ++x)
                    noise.setPixel(x, y, random.generate());
            p.drawImage(QRectF(10, 10, 100, 100), noise);
            return Status::success();
        });
    }

    static QList<BatchRow> rows(int count)
    {
        QList<BatchRow> list;
        for (int i = 0; i < count; ++i)
            list << BatchRow { i, i + 2 };
        return list;
    }

    // A disk of 512 KiB inside dir, for as long as this lives (where tmpfs can be mounted).
    struct SmallDisk {
        QString path;
        bool mounted = false;
        explicit SmallDisk(const QTemporaryDir& dir)
            : path(dir.filePath(QStringLiteral("小盘")))
        {
            mounted = QDir().mkpath(path)
                && ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, "size=512k") == 0;
        }
        ~SmallDisk()
        {
            if (mounted)
                ::umount(QFile::encodeName(path).constData());
        }
    };

    static QStringList entries(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private slots:
    void pdfOnAFullDiskIsReportedAndLeavesNoFile()
    {
        QTemporaryDir dir;
        const SmallDisk disk(dir);
        if (!disk.mounted)
            QSKIP("no tmpfs can be mounted here; the cut-short writer below covers the check");
        const QString& mountPoint = disk.path;
        const QString file = mountPoint + QStringLiteral("/证书.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        const BatchOutcome outcome
            = PrintJob::printDocument(printer, OutputPage { 210, 297, false }, noisyPages(), rows(6), nullptr);
        QVERIFY(!outcome.complete());
        QVERIFY(!outcome.status.ok());
        QVERIFY2(DiskRoom::lacksRoom(outcome.status), qPrintable(outcome.status.error()));
        QCOMPARE(outcome.done, 0);
        QCOMPARE(entries(mountPoint), QStringList());

        // One job per row: the batch stops at the first file that does not fit.
        QPrinter perRowPrinter(QPrinter::HighResolution);
        perRowPrinter.setOutputFormat(QPrinter::PdfFormat);
        perRowPrinter.setOutputFileName(file);
        const BatchOutcome perRow
            = PrintJob::printBatch(perRowPrinter, OutputPage { 210, 297, false }, noisyPages(), rows(6), nullptr);
        QVERIFY(!perRow.status.ok());
        QVERIFY2(DiskRoom::lacksRoom(perRow.status), qPrintable(perRow.status.error()));
        QVERIFY(perRow.done < 6);
        QCOMPARE(entries(mountPoint).size(), perRow.done);
        for (const QString& name : entries(mountPoint))
            QVERIFY2(PdfFile::check(mountPoint + QLatin1Char('/') + name).ok(), qPrintable(name));
    }

    void exportOnAFullDiskKeepsOnlyWholePictures_data()
    {
        QTest::addColumn<int>("workers");
        QTest::addColumn<bool>("drawnOnWorkers");
        QTest::newRow("on this thread") << 0 << false;
        QTest::newRow("two workers") << 2 << false;
        // Either worker may find the disk full first: a later row's picture must not keep its
        // name beside an earlier row that failed.
        QTest::newRow("two workers drawing") << 2 << true;
    }
    void exportOnAFullDiskKeepsOnlyWholePictures()
    {
        QFETCH(int, workers);
        QFETCH(bool, drawnOnWorkers);
        const PaintCertificate noise = noisyPages();
        const PaintCertificate paint = !drawnOnWorkers ? noise : PaintCertificate::inParallel([noise](int row) {
            return Result<DrawCertificate>([noise, row](QPainter& p) { return noise(p, row); });
        });
        QTemporaryDir dir;
        const SmallDisk disk(dir);
        if (!disk.mounted)
            QSKIP("no tmpfs can be mounted here");
        const QString& mountPoint = disk.path;
        // Noise at 600 × 600: about 200 KB a picture, so the third or fourth does not fit.
        const BatchOutcome outcome = ImageExport::exportBatch(mountPoint, OutputPage { 100, 100, false },
            QSize(600, 600), Qt::white, paint, rows(8), nullptr, workers);
        QVERIFY(!outcome.complete());
        QVERIFY2(DiskRoom::lacksRoom(outcome.status), qPrintable(outcome.status.error()));
        // Two or three pictures fit; with workers, a later row may take the room an earlier row
        // needed, and the batch then stops at that earlier row.
        QVERIFY(outcome.done < 4);
        if (workers == 0)
            QVERIFY(outcome.done > 0);
        // Only the pictures counted as made are there, each whole, and no scratch file is left.
        QStringList expected;
        for (int i = 0; i < outcome.done; ++i)
            expected << QStringLiteral("%1.jpg").arg(i + 2);
        QStringList left = entries(mountPoint);
        left.sort();
        QCOMPARE(left, expected);
        for (const QString& name : left) {
            QImageReader reader(mountPoint + QLatin1Char('/') + name);
            QCOMPARE(reader.read().size(), QSize(600, 600));
        }
    }

    void aCutShortPdfNeverTakesItsName()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("证书.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // A writer that says it is done after half a file.
        const Status written = PdfFile::write(printer, file, [&] {
            QFile out(printer.outputFileName());
            if (!out.open(QIODevice::WriteOnly))
                return Status::failure(QStringLiteral("not opened"));
            out.write("%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\n2 0 obj << /Length 9");
            return Status::success();
        });
        QVERIFY(!written.ok());
        QCOMPARE(entries(dir.path()), QStringList());
    }

    void filesGetTheModeOfTheUmask_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("mode");
        QTest::newRow("022") << 022 << 0644;
        QTest::newRow("027") << 027 << 0640;
    }
    void filesGetTheModeOfTheUmask()
    {
        QFETCH(int, mask);
        QFETCH(int, mode);
        const mode_t before = ::umask(mode_t(mask));
        const auto restore = qScopeGuard([&] { ::umask(before); });
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("证书.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QVERIFY(PrintJob::printOne(printer, OutputPage { 100, 80, false }, noisyPages(), 0).ok());
        // The batch as one document, and one job per row (files 每行-2.pdf, 每行-3.pdf).
        const QString document = dir.filePath(QStringLiteral("全部.pdf"));
        printer.setOutputFileName(document);
        QVERIFY(
            PrintJob::printDocument(printer, OutputPage { 100, 80, false }, noisyPages(), rows(2), nullptr).complete());
        printer.setOutputFileName(dir.filePath(QStringLiteral("每行.pdf")));
        QVERIFY(
            PrintJob::printBatch(printer, OutputPage { 100, 80, false }, noisyPages(), rows(2), nullptr).complete());
        const QString jpg = dir.filePath(QStringLiteral("2.jpg"));
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QVERIFY(ImageExport::writeJpeg(picture, jpg).ok());
        // A batch's pictures are written by another writer than a single picture.
        const QString batch = dir.filePath(QStringLiteral("批量"));
        QVERIFY(ImageExport::exportBatch(
            batch, OutputPage { 100, 80, false }, QSize(40, 30), Qt::white, noisyPages(), rows(1), nullptr, 2)
                    .complete());
        for (const QString& file : { pdf, document, dir.filePath(QStringLiteral("每行-2.pdf")),
                 dir.filePath(QStringLiteral("每行-3.pdf")), jpg, batch + QStringLiteral("/2.jpg") }) {
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
            QVERIFY2(int(st.st_mode & 0777) == mode, qPrintable(file));
        }
    }

    void staleScratchFilesGoAtTheNextRun()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("证书.pdf"));
        const QString killed = dir.filePath(QStringLiteral(".证书.pdf.mojian-AbC123"));
        const QString running = dir.filePath(QStringLiteral(".证书.pdf.mojian-Xyz789"));
        const QString users = dir.filePath(QStringLiteral("证书.pdf.backup")); // not ours
        for (const QString& name : { killed, running, users }) {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("%PDF-1.4\n");
        }
        const ScratchLock busy(running); // another run still writing it
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        QVERIFY(PrintJob::printOne(printer, OutputPage { 100, 80, false }, noisyPages(), 0).ok());
        QStringList left = entries(dir.path());
        left.sort();
        QCOMPARE(left,
            QStringList({ QStringLiteral(".证书.pdf.mojian-Xyz789"), QStringLiteral("证书.pdf"),
                QStringLiteral("证书.pdf.backup") }));

        // One file per row: what killed runs left beside each row's file goes, in one look at
        // the folder, and what a running one holds stays.
        for (const QString& name : { QStringLiteral(".证书-2.pdf.mojian-Old111"),
                 QStringLiteral(".证书-3.pdf.mojian-Old222"), QStringLiteral(".证书-3.pdf.mojian-Run333") }) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const ScratchLock busyRow(dir.filePath(QStringLiteral(".证书-3.pdf.mojian-Run333")));
        QVERIFY(
            PrintJob::printBatch(printer, OutputPage { 100, 80, false }, noisyPages(), rows(2), nullptr).complete());
        left = entries(dir.path());
        left.sort();
        QCOMPARE(left,
            QStringList({ QStringLiteral(".证书-3.pdf.mojian-Run333"), QStringLiteral(".证书.pdf.mojian-Xyz789"),
                QStringLiteral("证书-2.pdf"), QStringLiteral("证书-3.pdf"), QStringLiteral("证书.pdf"),
                QStringLiteral("证书.pdf.backup") }));

        // A compaction's copy: kept while it is being written, removed once nobody holds it.
        const QString copy = dir.filePath(QStringLiteral("tmp.mdb"));
        QFile(copy).open(QIODevice::WriteOnly);
        QFile(copy + QStringLiteral("-journal")).open(QIODevice::WriteOnly);
        {
            const ScratchLock compacting(copy);
            QVERIFY(!ScratchFiles::removeIfStale(copy));
            QVERIFY(QFile::exists(copy));
        }
        QVERIFY(ScratchFiles::removeIfStale(copy));
        QVERIFY(!QFile::exists(copy));
        QVERIFY(!QFile::exists(copy + QStringLiteral("-journal")));
    }

    void exportSizesTheMachineCannotPaintAreRefused()
    {
        QVERIFY(ImageExport::checkSize(QSize(1150, 768)).ok());
        const Status tooWide = ImageExport::checkSize(QSize(70000, 100));
        QCOMPARE(tooWide.error(),
            QStringLiteral("图像尺寸 70000×100 像素超出JPG格式的范围（每边最多65535像素），请减小图像宽度和高度！"));
        // 30000 × 30000 on 64 workers: hundreds of gigabytes, more than any machine here has free.
        const Status tooBig = ImageExport::checkSize(QSize(30000, 30000), 64);
        QVERIFY(tooBig.error().startsWith(QStringLiteral("图像尺寸 30000×30000 像素导出时需要约 ")));
        QVERIFY(tooBig.error().endsWith(QStringLiteral("请减小图像宽度和高度！")));
    }
};

MOJIAN_TEST(TestOutputFiles)
#include "tst_OutputFiles.moc"
