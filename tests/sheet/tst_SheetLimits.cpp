#include "TestRegistry.h"
#include "XlsxWriter.h"
#include "sheet/DataSheet.h"

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <sys/resource.h>

namespace {

// CPU time of this process and of the reader processes it has waited for (every thread), in
// seconds: less at the mercy of a loaded machine than the clock on the wall.
double cpuSeconds()
{
    double total = 0;
    for (int who : { RUSAGE_SELF, RUSAGE_CHILDREN }) {
        rusage u {};
        getrusage(who, &u);
        total += double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    }
    return total;
}

// The larger of this process's peak and that of the largest reader process it waited for.
qint64 peakMegabytes()
{
    rusage self {}, children {};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return qint64(std::max(self.ru_maxrss, children.ru_maxrss)) / 1024;
}

} // namespace

// Files small on disk that used to freeze the import or exhaust memory.
class TestSheetLimits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Comes first: the peak memory of the process is what it measures.
    void sharedStringsBombIsRefusedWithinMemory()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("bomb.xlsx"));
        // 200 MB of short strings, stored uncompressed so that the archive's ratio check cannot
        // stop them: only the memory budget does.
        const qint64 target = qint64(200) << 20;
        qint64 written = 0;
        bool header = false;
        QByteArray block;
        for (int i = 0; i < 4096; ++i)
            block += "<si><t>" + QByteArray::number(i, 36) + "</t></si>";
        XlsxWriter::GeneratedPart strings;
        strings.next = [&](QByteArray& piece) {
            if (!header) {
                piece += "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
                header = true;
            }
            if (written >= target) {
                piece += "</sst>";
                return false;
            }
            piece += block;
            written += block.size();
            return true;
        };
        QVERIFY(XlsxWriter::write(file, XlsxWriter::sheet("<row r=\"1\"><c t=\"s\"><v>0</v></c></row>"), {}, {}, &strings, XlsxWriter::Parts::Stored));
        const Result<DataSheet> sheet = DataSheet::import(file, 1);
        QVERIFY(!sheet.ok());
        QVERIFY2(sheet.error().contains(QStringLiteral("内存")), qPrintable(sheet.error()));
        QVERIFY2(peakMegabytes() < 600, qPrintable(QString::number(peakMegabytes())));
    }

    // One cell of 25 MB, inline and as a shared string: read in time linear in its length.
    void longCellIsReadInLinearTime_data()
    {
        QTest::addColumn<bool>("shared");
        QTest::newRow("inline") << false;
        QTest::newRow("shared string") << true;
    }
    void longCellIsReadInLinearTime()
    {
        QFETCH(bool, shared);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("long.xlsx"));
        const QByteArray text(25 << 20, 'x');
        const QByteArray rows = "<row r=\"1\"><c t=\"inlineStr\"><is><t>名</t></is></c></row><row r=\"2\">"
            + (shared ? QByteArray("<c t=\"s\"><v>0</v></c>") : "<c t=\"inlineStr\"><is><t>" + text + "</t></is></c>")
            + "</row>";
        const QByteArray strings = shared ? "<sst><si><t>" + text + "</t></si></sst>" : QByteArray();
        QVERIFY(XlsxWriter::write(file, XlsxWriter::sheet(rows), {}, strings, nullptr, XlsxWriter::Parts::Stored));
        int steps = 0;
        const double before = cpuSeconds();
        const Result<DataSheet> sheet = DataSheet::import(file, 1, [&](int) { return ++steps > 0; });
        const double spent = cpuSeconds() - before;
        QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
        QCOMPARE(sheet->value(0, 0).size(), qsizetype(25 << 20));
        QVERIFY(steps > 1);
        QVERIFY2(spent < 2.0, qPrintable(QString::number(spent)));
    }

    // A number format of 1 MB used by 2,000 styles is read once, and the cells under it show.
    void hugeFormatSharedByManyStyles()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("styles.xlsx"));
        // 0.00"xxx…": two decimals followed by a megabyte of quoted text.
        QByteArray styles = "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"0.00&quot;"
            + QByteArray(1 << 20, 'x') + "&quot;\"/></numFmts><cellXfs>";
        for (int i = 0; i < 2000; ++i)
            styles += "<xf numFmtId=\"164\"/>";
        styles += "</cellXfs></styleSheet>";
        const QByteArray rows = "<row r=\"1\"><c t=\"inlineStr\"><is><t>名</t></is></c></row>"
                                "<row r=\"2\"><c s=\"1999\"><v>3.14159</v></c></row>";
        QVERIFY(XlsxWriter::write(file, XlsxWriter::sheet(rows), styles));
        const double before = cpuSeconds();
        const Result<DataSheet> sheet = DataSheet::import(file, 1);
        const double spent = cpuSeconds() - before;
        QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
        QCOMPARE(sheet->value(0, 0).size(), qsizetype(4 + (1 << 20)));
        QVERIFY(sheet->value(0, 0).startsWith(QStringLiteral("3.14xxx")));
        QVERIFY2(spent < 2.0, qPrintable(QString::number(spent)));
    }

    // Cancelling while the shared strings are still being read stops the import there.
    void cancelBeforeTheSheet()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("cancel.xlsx"));
        QByteArray strings = "<sst>";
        for (int i = 0; i < 200000; ++i)
            strings += "<si><t>" + QByteArray::number(i) + "</t></si>";
        strings += "</sst>";
        QVERIFY(XlsxWriter::write(file, XlsxWriter::sheet("<row r=\"1\"><c t=\"s\"><v>0</v></c></row>"), {}, strings));
        int calls = 0;
        const Result<DataSheet> sheet = DataSheet::import(file, 1, [&](int percent) { return ++calls < 2 && percent < 100; });
        QVERIFY(!sheet.ok());
        QCOMPARE(sheet.error(), QStringLiteral("已取消导入EXCEL。"));
    }
};

MOJIAN_TEST(TestSheetLimits)
#include "tst_SheetLimits.moc"
