/*
 * Tests ImageExport's rendering of a certificate page into a picture of a given pixel size and its
 * writing of JPEG files, one at a time or as a batch. render takes the page, the size, a fill
 * colour and a painter callback, and the painter is called with a row, where -1 stands for the
 * current certificate. exportBatch writes one file per BatchRow, named by the row's sheet number,
 * either on the calling thread or on worker threads, and returns a BatchOutcome with a status, a
 * done count and a cancelled flag. The checks read the files back, decode the QR code drawn by the
 * shared test painter and measure dark areas in the picture.
 */
#include "OutputTestSupport.h"
#include "TestRegistry.h"
#include "output/ImageExport.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <atomic>

using namespace OutputTest;

// Number of colour components in a JPEG's frame header (3 for 24-bit colour).
static int jpegComponents(const QString& file)
{
    // Returns -1 when the file cannot be read or when no SOF0, SOF1 or SOF2 marker is found.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray b = f.readAll();
    // The scan starts after the two-byte start-of-image marker; in a frame header the component
    // count sits 9 bytes after the 0xFF, past the marker, the two-byte length, the precision byte,
    // and the two-byte height and width, so i + 9 must stay inside the data.
    for (int i = 2; i + 9 < b.size(); ++i) {
        const auto marker = quint8(b[i + 1]);
        if (quint8(b[i]) == 0xFF && (marker == 0xC0 || marker == 0xC1 || marker == 0xC2))
            return quint8(b[i + 9]);
    }
    return -1;
}

class TestImageExport : public QObject {
    Q_OBJECT
private:
    // Builds the painter callback for the tests: row -1 draws the QR text "current", any other row
    // draws values[row], and QStringList::value gives an empty string for a row outside the list.
    // Page and values are captured by value, so the callback remains valid after this function
    // returns.
    static PaintCertificate painterFor(const OutputPage& page, const QStringList& values)
    {
        return [page, values](QPainter& p, int row) {
            paintTestCertificate(p, page, row < 0 ? QStringLiteral("current") : values.value(row), true);
            return Status::success();
        };
    }

private Q_SLOTS:
    void pictureHasTheExportSizeIn24BitJpeg()
    {
        QTemporaryDir dir;
        const OutputPage page { 238, 170, true };
        // The subfolder does not exist yet and its name holds a space and non-ASCII text, so
        // writeJpeg has to create the folder and handle such paths.
        const QString file = dir.filePath(QStringLiteral("新 文件夹/证书.jpg"));
        const QImage image = ImageExport::render(page, QSize(1150, 768), Qt::white, painterFor(page, {}), -1);
        QVERIFY(ImageExport::writeJpeg(image, file).ok());
        QImageReader reader(file);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), QSize(1150, 768));
        // Three components means a colour JPEG, not a grey-scale one.
        QCOMPARE(jpegComponents(file), 3);
        QCOMPARE(decodeQr(QImage(file)), QStringLiteral("current"));
    }

    void pageIsScaledIndependentlyInEachDirection()
    {
        // A 238 × 170 page into a square picture: x scales by 1000/238, y by 1000/170, as a
        // stretch of the board's picture would.
        const OutputPage page { 238, 170, true };
        // The expectations place a 10 mm dark square at 20 mm, 30 mm on the page; in a 1000 × 1000
        // picture its left edge is at 20 × 1000 / 238 ≈ 84.0 px, its top at 30 × 1000 / 170 ≈
        // 176.5 px, and its sides are about 42.0 px and 58.8 px, each checked to within one pixel.
        const QImage image = ImageExport::render(page, QSize(1000, 1000), Qt::white, painterFor(page, {}), -1);
        const QRect box = darkBounds(image, QRect(0, 0, 400, 400));
        QVERIFY(qAbs(box.left() - 20 * 1000 / 238.0) <= 1);
        QVERIFY(qAbs(box.top() - 30 * 1000 / 170.0) <= 1);
        QVERIFY(qAbs(box.width() - 10 * 1000 / 238.0) <= 1);
        QVERIFY(qAbs(box.height() - 10 * 1000 / 170.0) <= 1);
        // Drawn at the size, not blown up: the box's edge goes from white to black within a pixel.
        const int y = box.center().y();
        // Two pixels outside the edge must be light and one pixel inside it dark; a picture drawn
        // small and then enlarged would blur that edge over several pixels.
        QVERIFY(qGray(image.pixel(box.left() - 2, y)) > 150);
        QVERIFY(qGray(image.pixel(box.left() + 1, y)) < 50);
    }

    void boardBackgroundColourFillsThePicture()
    {
        const OutputPage page { 100, 100, false };
        // The painter draws nothing, so any pixel shows the fill colour alone.
        const QImage image = ImageExport::render(
            page, QSize(200, 200), QColor(10, 120, 250), [](QPainter&, int) { return Status::success(); }, -1);
        QCOMPARE(image.pixelColor(5, 5), QColor(10, 120, 250));
    }

    void batchNamesFilesBySheetRowAndReplacesThem_data()
    {
        // Zero workers runs the batch on the calling thread; two workers runs it in parallel. Both
        // modes must give the same files.
        QTest::addColumn<int>("workers");
        QTest::newRow("on this thread") << 0;
        QTest::newRow("two workers") << 2;
    }
    void batchNamesFilesBySheetRowAndReplacesThem()
    {
        QFETCH(int, workers);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("导出 图片"));
        const OutputPage page { 238, 170, true };
        // Each BatchRow pairs the row passed to the painter with the sheet row used in the file
        // name, so {1, 3} draws values[1] into 3.jpg.
        const QList<BatchRow> rows { { 0, 2 }, { 1, 3 }, { 2, 4 } };
        BatchOutcome outcome = ImageExport::exportBatch(folder, page, QSize(1150, 768), Qt::white,
            painterFor(page, { "甲-001", "乙-002", "丙-003" }), rows, nullptr, workers);
        QVERIFY(outcome.complete());
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
            QStringList({ QStringLiteral("2.jpg"), QStringLiteral("3.jpg"), QStringLiteral("4.jpg") }));
        QCOMPARE(decodeQr(QImage(folder + QStringLiteral("/3.jpg"))), QStringLiteral("乙-002"));

        // A second run into the same folder must overwrite the three files with the new values.
        outcome = ImageExport::exportBatch(folder, page, QSize(1150, 768), Qt::white,
            painterFor(page, { "丁-004", "戊-005", "己-006" }), rows, nullptr, workers);
        QVERIFY(outcome.complete());
        // QDir::Hidden is included so that a hidden temporary file left by a write would also be
        // counted.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 3); // no temporary left over
        QCOMPARE(decodeQr(QImage(folder + QStringLiteral("/2.jpg"))), QStringLiteral("丁-004"));
        QCOMPARE(decodeQr(QImage(folder + QStringLiteral("/4.jpg"))), QStringLiteral("己-006"));
    }

    void unwritableFolderStopsTheBatchWithNoFile_data() { batchNamesFilesBySheetRowAndReplacesThem_data(); }
    void unwritableFolderStopsTheBatchWithNoFile()
    {
        QFETCH(int, workers);
        QTemporaryDir dir;
        // A plain file named blocker makes blocker/sub impossible to create as a folder, so the
        // batch fails before any picture is written.
        QFile blocker(dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const OutputPage page { 100, 100, false };
        // Atomic because with workers the painter runs on several threads at once.
        std::atomic<int> painted = 0;
        const BatchOutcome outcome = ImageExport::exportBatch(
            dir.filePath(QStringLiteral("blocker/sub")), page, QSize(100, 100), Qt::white,
            [&](QPainter&, int) {
                ++painted;
                return Status::success();
            },
            { { 0, 2 }, { 1, 3 }, { 2, 4 }, { 3, 5 } }, nullptr, workers);
        QVERIFY(!outcome.status.ok());
        QVERIFY(!outcome.complete());
        QCOMPARE(outcome.done, 0);
        // Zero workers allows one painted row and two workers at most three: a row already running
        // may finish, but none may start once the failure is known.
        QVERIFY(painted <= workers + 1); // no row is started after the failure is known
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList({ QStringLiteral("blocker") }));
    }

    void cancelTakesEffectBetweenCertificates()
    {
        // proceed is asked before each row with its position in the batch and returns false from
        // position 2 onward; it records every sheet row it was asked about.
        struct CancelAt : BatchProgress {
            int at;
            QList<int> seen;
            explicit CancelAt(int n)
                : at(n)
            {
            }
            bool proceed(int index, int, const BatchRow& row) override
            {
                seen << row.sheetRow;
                return index < at;
            }
        } progress(2);
        QTemporaryDir dir;
        const OutputPage page { 100, 100, false };
        const BatchOutcome outcome = ImageExport::exportBatch(dir.path(), page, QSize(50, 50), Qt::white,
            painterFor(page, { "a", "b", "c", "d" }), { { 0, 5 }, { 1, 6 }, { 2, 7 }, { 3, 8 } }, &progress);
        QVERIFY(outcome.cancelled);
        QVERIFY(!outcome.complete());
        QCOMPARE(outcome.done, 2);
        // Sheet row 7 is in the list because proceed was asked about the third row, which was then
        // refused; only the two rows before it were written.
        QCOMPARE(progress.seen, QList<int>({ 5, 6, 7 }));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
            QStringList({ QStringLiteral("5.jpg"), QStringLiteral("6.jpg") }));
    }
};

MOJIAN_TEST(TestImageExport)
#include "tst_ImageExport.moc"
