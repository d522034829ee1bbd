#include "SheetFixtures.h"
#include "TestRegistry.h"
#include "sheet/DataSheet.h"
#include "sheet/NativePath.h"
#include "sheet/SheetReaderProcess.h"
#include "sheet/SheetWire.h"
#include "sheet/XlsCellRecords.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Collects what the wire delivers, in order.
class Collected : public CellSink {
public:
    bool cell(int row, int column, const QString& text) override
    {
        cells.append({ row, column, text });
        return true;
    }
    QString stopReason() const override { return QString(); }
    struct Cell {
        int row, column;
        QString text;
    };
    QList<Cell> cells;
};

// Restores the reader's limits and the fault variable however a test ends.
struct ChildSettings {
    SheetReaderProcess::Limits saved = SheetReaderProcess::limits();
    ~ChildSettings()
    {
        SheetReaderProcess::setLimits(saved);
        qunsetenv("MOJIAN_SHEET_READER_FAULT");
    }
};
} // namespace

// The workbook is read by a child process: how that child ends, and what it sends, must never
// take the program down or pass for data.
class TestReaderProcess : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each way the child can fail has its own message, and none is taken for a sheet.
    void childEndings_data()
    {
        QTest::addColumn<QByteArray>("fault");
        QTest::addColumn<int>("cpuSeconds");
        QTest::addColumn<int>("silentSeconds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("crash") << QByteArray("crash") << 30 << 30 << "读取EXCEL表格时读取程序意外终止";
        QTest::newRow("silent child") << QByteArray("hang") << 30 << 1 << "读取EXCEL表格超时";
        QTest::newRow("processor time") << QByteArray("spin") << 1 << 30 << "读取EXCEL表格超时";
        QTest::newRow("memory") << QByteArray("memory") << 30 << 30 << "读取EXCEL表格所需的内存超出上限";
        QTest::newRow("garbled output") << QByteArray("garbage") << 30 << 30 << "读取程序返回了无法识别的数据";
    }
    void childEndings()
    {
        QFETCH(QByteArray, fault);
        QFETCH(int, cpuSeconds);
        QFETCH(int, silentSeconds);
        QFETCH(QString, expected);
        ChildSettings restore;
        SheetReaderProcess::Limits limits;
        limits.memoryBytes = qint64(512) << 20;
        limits.cpuSeconds = cpuSeconds;
        limits.silentSeconds = silentSeconds;
        SheetReaderProcess::setLimits(limits);
        qputenv("MOJIAN_SHEET_READER_FAULT", fault);
        QElapsedTimer timer;
        timer.start();
        const Result<DataSheet> sheet = DataSheet::import(fixture(QStringLiteral("basic.xlsx")), 1);
        QVERIFY(!sheet.ok());
        QVERIFY2(sheet.error().startsWith(expected), qPrintable(sheet.error()));
        QVERIFY2(timer.elapsed() < 60000, "the child was not ended in time");
    }

    // A missing reader gives the program's own "not installed" message; a good read after all the faults.
    void missingReaderAndRecovery()
    {
        const QString program = SheetReaderProcess::program();
        SheetReaderProcess::setProgram(QStringLiteral("/nonexistent/mojian-sheet-reader"));
        const Result<DataSheet> missing = DataSheet::import(fixture(QStringLiteral("basic.xlsx")), 1);
        SheetReaderProcess::setProgram(program);
        QVERIFY(!missing.ok());
        QCOMPARE(missing.error(), QStringLiteral("你电脑上没有安装EXCEL程序！"));
        const Result<DataSheet> good = DataSheet::import(fixture(QStringLiteral("basic.xls")), 1);
        QVERIFY2(good.ok(), qPrintable(good.error()));
        QCOMPARE(good->value(0, 0), QStringLiteral("张三"));
    }

    // Texts cross the pipe exactly, whatever they hold and however the bytes are split.
    void wireCarriesTextsExactly()
    {
        const QString longCell = QString(300000, QChar(u'墨')) + QStringLiteral("尾");
        const QList<QString> texts = { QStringLiteral("张三"), QStringLiteral("𠀋𡈽 emoji 😀 and e\u0301"),
            QStringLiteral("tab\tnew\nline\rcr"), QString(QChar(0)) + QStringLiteral("nul"), longCell,
            QStringLiteral(" "), QStringLiteral("ASCII for sixteen bytes, then 墨笺") };
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("wire"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            SheetWire::Writer writer(f.handle());
            for (int i = 0; i < texts.size(); ++i)
                QVERIFY(writer.cell(1048576, i * 2700, texts.at(i)));
            QVERIFY(writer.cell(2, 1, QString())); // an empty cell is not sent
            QVERIFY(writer.progress(42));
            QVERIFY(writer.finish(Status::success()));
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        for (const int chunk : { 1, 7, 65536 }) {
            SheetWire::Reader reader;
            Collected sink;
            for (qsizetype at = 0; at < bytes.size(); at += chunk)
                reader.feed(bytes.constData() + at, std::min<qsizetype>(chunk, bytes.size() - at), sink);
            QCOMPARE(reader.state(), SheetWire::Reader::State::Finished);
            QCOMPARE(reader.percent(), 42);
            QCOMPARE(sink.cells.size(), texts.size());
            for (int i = 0; i < texts.size(); ++i) {
                QCOMPARE(sink.cells.at(i).row, 1048576);
                QCOMPARE(sink.cells.at(i).column, i * 2700);
                QVERIFY(sink.cells.at(i).text == texts.at(i));
            }
        }
    }

    // What a child sends is checked, not trusted.
    void wireRefusesGarbage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // A row frame: 'R' row count, then column and length for each cell, then the bytes.
        QTest::newRow("unknown frame") << QByteArray("X");
        QTest::newRow("cell frame") << QByteArray("C\x01\x00\x01x", 5);
        QTest::newRow("row 0") << QByteArray("R\x00\x01\x00\x01x", 6);
        QTest::newRow("row past a sheet") << QByteArray("R\x81\x80\x40\x01\x00\x01x", 8);
        QTest::newRow("no cells") << QByteArray("R\x01\x00", 3);
        QTest::newRow("more cells than a row has columns") << QByteArray("R\x01\x81\x80\x01", 5);
        QTest::newRow("column past a sheet") << QByteArray("R\x01\x01\x80\x80\x01\x01x", 8);
        QTest::newRow("columns not rising") << QByteArray("R\x01\x02\x03\x01\x03\x01xy", 10);
        QTest::newRow("columns falling") << QByteArray("R\x01\x02\x03\x01\x02\x01xy", 10);
        QTest::newRow("empty cell") << QByteArray("R\x01\x01\x00\x00", 5);
        QTest::newRow("empty cell after one") << QByteArray("R\x01\x02\x00\x01\x01\x00x", 8);
        QTest::newRow("invalid UTF-8") << QByteArray("R\x01\x01\x00\x02\xc3\x28", 7);
        QTest::newRow("invalid UTF-8 after ASCII") << QByteArray("R\x01\x01\x00\x0b"
                                                                 "abcdefghi\xc3\x28",
            16);
        QTest::newRow("lone continuation byte after ASCII") << QByteArray("R\x01\x01\x00\x11"
                                                                          "0123456789abcdef\x80",
            22);
        // 墨 is E5 A2 A8: valid as the row's bytes, but cut between two cells.
        QTest::newRow("a character split between cells") << QByteArray("R\x01\x02\x00\x01\x01\x02\xe5\xa2\xa8", 10);
        QTest::newRow("a character split after ASCII") << QByteArray("R\x01\x02\x00\x02\x01\x02" "a\xe5\xa2\xa8", 11);
        QTest::newRow("endless number") << QByteArray("R\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01");
        QTest::newRow("huge length") << QByteArray("R\x01\x01\x00\xff\xff\xff\xff\x0f", 9);
        QTest::newRow("lengths past a text's limit together")
            << QByteArray("R\x01\x02\x00\x81\x80\x80\x80\x02\x01\x81\x80\x80\x80\x02", 15);
        QTest::newRow("percent past 100") << QByteArray("P\x65");
        QTest::newRow("empty reason") << QByteArray("F\x00", 2);
    }
    void wireRefusesGarbage()
    {
        QFETCH(QByteArray, bytes);
        SheetWire::Reader reader;
        Collected sink;
        QCOMPARE(reader.feed(bytes.constData(), bytes.size(), sink), SheetWire::Reader::State::Garbled);
        QVERIFY(sink.cells.isEmpty());
    }

    // Whatever keeps a file from being read is said as it is, without waiting on a pipe.
    void fileReasons()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("名单.xlsx")));
        const QString fifo = dir.filePath(QStringLiteral("管道.xlsx"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString locked = dir.filePath(QStringLiteral("无权限.xlsx"));
        QVERIFY(QFile::copy(fixture(QStringLiteral("basic.xlsx")), locked));
        QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));

        const Result<DataSheet> folder = DataSheet::import(dir.filePath(QStringLiteral("名单.xlsx")), 1);
        QVERIFY(!folder.ok());
        QVERIFY2(
            folder.error().startsWith(QStringLiteral("所选的是文件夹，不是EXCEL表格")), qPrintable(folder.error()));

        QElapsedTimer timer;
        timer.start();
        const Result<DataSheet> pipe = DataSheet::import(fifo, 1);
        QVERIFY(!pipe.ok());
        QVERIFY2(pipe.error().startsWith(QStringLiteral("所选的不是普通文件")), qPrintable(pipe.error()));
        QVERIFY(timer.elapsed() < 5000);

        // Root reads everything: take the file-system identity of nobody for the attempt.
        const bool root = ::geteuid() == 0;
        if (root)
            ::setfsuid(65534);
        const Result<DataSheet> unreadable = DataSheet::import(locked, 1);
        if (root)
            ::setfsuid(0);
        QVERIFY(!unreadable.ok());
        QVERIFY2(unreadable.error().startsWith(QStringLiteral("没有读取所选EXCEL表格的权限")),
            qPrintable(unreadable.error()));

        const Result<DataSheet> missing = DataSheet::import(dir.filePath(QStringLiteral("没有.xlsx")), 1);
        QVERIFY(!missing.ok());
        QVERIFY2(missing.error().startsWith(QStringLiteral("找不到所选的EXCEL表格")), qPrintable(missing.error()));
    }

    // A GBK name ("学生名单.xls" as a Windows share spells it) is read, whether the path kept its
    // bytes or came through Qt's decoding, which turns them into U+FFFD.
    void gbkNamedWorkbook_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::newRow("xls") << "xls";
        QTest::newRow("xlsx") << "xlsx";
    }
    void gbkNamedWorkbook()
    {
        QFETCH(QString, ext);
        QTemporaryDir dir;
        const QByteArray gbkName = QByteArray("\xd1\xa7\xc9\xfa\xc3\xfb\xb5\xa5.") + ext.toLatin1();
        const QByteArray native = QFile::encodeName(dir.path()) + '/' + gbkName;
        QVERIFY(QFile::copy(fixture(QStringLiteral("basic.") + ext), dir.filePath(QStringLiteral("copy"))));
        QCOMPARE(::rename(QFile::encodeName(dir.filePath(QStringLiteral("copy"))).constData(), native.constData()), 0);

        const QString kept = NativePath::decode(native);
        QCOMPARE(NativePath::encode(kept), native);
        const QString lossy = QString::fromUtf8(native);
        QVERIFY(lossy.contains(QChar::ReplacementCharacter));
        for (const QString& path : { kept, lossy }) {
            const Result<DataSheet> sheet = DataSheet::import(path, 1);
            QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
            QCOMPARE(sheet->value(0, 0), QStringLiteral("张三"));
        }
        ::unlink(native.constData()); // Qt cannot see the name to remove it
    }

    // A damaged .xls that a reader takes for encryption is called damaged; a real one protected.
    void damagedXlsIsNotPasswordProtected()
    {
        const Result<DataSheet> real = DataSheet::import(fixture(QStringLiteral("password.xls")), 1);
        QVERIFY(!real.ok());
        QVERIFY2(real.error().contains(QStringLiteral("密码")), qPrintable(real.error()));
        const Result<DataSheet> damaged = DataSheet::import(fixture(QStringLiteral("damaged-not-password.xls")), 1);
        QVERIFY(!damaged.ok());
        QVERIFY2(!damaged.error().contains(QStringLiteral("密码")), qPrintable(damaged.error()));
        QVERIFY2(damaged.error().contains(QStringLiteral("损坏")), qPrintable(damaged.error()));
    }

    // FreeXL 1.0.6 copies a directory entry's name by the length the file claims, reading past
    // its stack (found by the xls-freexl fuzzer): a container whose allocation table libgsf finds
    // inconsistent is damaged and refused before FreeXL reads it; sound ones, encrypted ones
    // included, still go to FreeXL.
    void anInconsistentContainerNeverReachesFreeXl()
    {
        using C = XlsCellRecords::Ole;
        const QString corpus = QStringLiteral(MOJIAN_SOURCE_DIR "/tests/fuzz/corpus/xls-freexl/");
        const QString finding = corpus + QStringLiteral("freexl-iconv-overread.xls");
        const QString noStream = corpus + QStringLiteral("freexl-overread-no-workbook.xls");
        QCOMPARE(XlsCellRecords::ole(finding), C::Inconsistent);
        QCOMPARE(XlsCellRecords::ole(noStream), C::NoWorkbook);
        QCOMPARE(XlsCellRecords::ole(fixture(QStringLiteral("basic.xls"))), C::Sound);
        QCOMPARE(XlsCellRecords::ole(fixture(QStringLiteral("password.xls"))), C::Sound);
        const Result<DataSheet> sheet = DataSheet::import(finding, 1);
        QVERIFY(!sheet.ok());
        QCOMPARE(sheet.error(), QStringLiteral("EXCEL表格已损坏或不完整，无法读取。请在EXCEL中打开并另存后再导入。"));
        const Result<DataSheet> other = DataSheet::import(noStream, 1);
        QVERIFY(!other.ok());
        QVERIFY2(other.error().contains(QStringLiteral("不是EXCEL表格")), qPrintable(other.error()));
    }
};

MOJIAN_TEST(TestReaderProcess)
#include "tst_ReaderProcess.moc"
