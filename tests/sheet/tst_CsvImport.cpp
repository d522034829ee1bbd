#include "TestRegistry.h"
#include "sheet/DataSheet.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The sheet every encoding below writes: a header, a quoted cell with a line break and a
// doubled quote, an empty line (a row of its own), an 18-digit ID and a trailing empty cell.
const QString kSheet = QStringLiteral("姓名,备注,身份证号,空\r\n"
                                      "张三,\"第一行\r\n第二行，含\"\"引号\"\"\",110101199003071234,\r\n"
                                      "\r\n"
                                      " 李四 ,\"a,b\",44030119851231002X,x\r\n");

bool write(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestCsvImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void encodingsImportTheSameSheet_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QStringEncoder gbk("GB18030");
        QTest::newRow("UTF-8") << "sheet.csv" << kSheet.toUtf8();
        QTest::newRow("UTF-8 with BOM") << "sheet.csv" << QByteArray("\xEF\xBB\xBF") + kSheet.toUtf8();
        QTest::newRow("GBK") << "sheet.csv" << QByteArray(gbk.encode(kSheet));
        QString tabs = kSheet;
        tabs.replace(QStringLiteral("\"a,b\""), QStringLiteral("a,b")).replace(QLatin1Char(','), QLatin1Char('\t'));
        tabs.replace(QStringLiteral("a\tb"), QStringLiteral("a,b"));
        QTest::newRow("tabs in .txt") << "sheet.txt" << tabs.toUtf8();
        // What a spreadsheet program saves as "Unicode 文本": UTF-16LE with its mark, tabs between cells.
        QStringEncoder le(QStringConverter::Utf16LE);
        QStringEncoder be(QStringConverter::Utf16BE);
        QTest::newRow("Unicode text, UTF-16LE with BOM") << "sheet.txt" << QByteArray("\xFF\xFE") + QByteArray(le.encode(tabs));
        QTest::newRow("UTF-16BE with BOM") << "sheet.csv" << QByteArray("\xFE\xFF") + QByteArray(be.encode(kSheet));
        QTest::newRow("UTF-16LE without BOM") << "sheet.txt" << QByteArray(le.encode(tabs));
        QTest::newRow("LF line ends") << "sheet.CSV" << QString(kSheet).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toUtf8();
    }
    void encodingsImportTheSameSheet()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString file = dir.filePath(name);
        QVERIFY(write(file, bytes));
        const Result<DataSheet> sheet = DataSheet::import(file, 1);
        QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
        QCOMPARE(sheet->columnNames(),
            (QStringList { QStringLiteral("姓名"), QStringLiteral("备注"), QStringLiteral("身份证号"), QStringLiteral("空") }));
        QCOMPARE(sheet->rowCount(), 2);
        QCOMPARE(sheet->sheetRowNumber(0), 2);
        QCOMPARE(sheet->sheetRowNumber(1), 4); // the empty line is row 3
        const QString lineEnd = name == QLatin1String("sheet.CSV") ? QStringLiteral("\n") : QStringLiteral("\r\n");
        QCOMPARE(sheet->value(0, 1), QStringLiteral("第一行") + lineEnd + QStringLiteral("第二行，含\"引号\""));
        QCOMPARE(sheet->value(0, 2), QStringLiteral("110101199003071234"));
        QCOMPARE(sheet->value(0, 3), QString());
        QCOMPARE(sheet->value(1, 0), QStringLiteral(" 李四 "));
        QCOMPARE(sheet->value(1, 1), QStringLiteral("a,b"));
        QCOMPARE(sheet->value(1, 3), QStringLiteral("x"));
    }

    // A cell over a megabyte (quoted or not) is refused as the workbook readers refuse one,
    // before the import holds it; a cell of a megabyte is read. (A cell of 100 MB is measured by
    // bench/bounds: refused in under a second.)
    void aHugeCellIsRefused_data()
    {
        QTest::addColumn<bool>("quoted");
        QTest::addColumn<int>("bytes");
        QTest::newRow("plain, one byte over") << false << (1 << 20) + 1;
        QTest::newRow("quoted, one byte over") << true << (1 << 20) + 1;
        QTest::newRow("plain, 8 MB") << false << (8 << 20);
        QTest::newRow("quoted, a megabyte") << true << (1 << 20);
    }
    void aHugeCellIsRefused()
    {
        QFETCH(bool, quoted);
        QFETCH(int, bytes);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("大.csv"));
        const QByteArray cell = QByteArray(bytes, 'x');
        QVERIFY(write(file, "姓名,备注\n张三," + (quoted ? '"' + cell + '"' : cell) + "\n"));
        const Result<DataSheet> sheet = DataSheet::import(file, 1);
        if (bytes <= (1 << 20)) {
            QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
            QCOMPARE(sheet->value(0, 1).size(), bytes);
            return;
        }
        QVERIFY(!sheet.ok());
        QCOMPARE(sheet.error(), QStringLiteral("表格中有单元格的内容异常庞大（超过 1 MB），已停止导入。"));
    }

    // A file no encoding reads cleanly is refused with its reason, never imported as garbled
    // names: UTF-8 with one stray byte after many characters is not GBK, however GBK reads it.
    void garbledTextIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("UTF-8 with a stray byte at its end") << kSheet.toUtf8() + QByteArray("\xB0");
        // Few names, which GB18030 happens to read without a fault (as garbage).
        QTest::newRow("a short list with a stray byte")
            << QStringLiteral("姓名,编号\n张三,1\n李四,2\n王五,3\n").toUtf8() + QByteArray("\xB0");
        QTest::newRow("UTF-8 with a stray byte inside") << kSheet.toUtf8().insert(100, "\xFF");
        QTest::newRow("neither UTF-8 nor GBK") << QByteArray("\xFF\xFF\xFF,\x80\x80\n");
    }
    void garbledTextIsRefused()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("乱码.csv"));
        QVERIFY(write(file, bytes));
        const Result<DataSheet> sheet = DataSheet::import(file, 1);
        QVERIFY(!sheet.ok());
        QVERIFY2(sheet.error().startsWith(QStringLiteral("文件编码无法识别")), qPrintable(sheet.error()));
    }

    // A large UTF-8 file is read in pieces; a character across the end of a piece is still
    // UTF-8, not a reason to read the whole file as GBK. Rows of "张三丰" and ",1" leave no
    // more than three bytes in a row outside a character, so whatever the size of a piece,
    // one of five files shifted by a byte each has a character across its end.
    void largeUtf8FileStaysUtf8_data()
    {
        QTest::addColumn<int>("shift");
        for (int shift = 0; shift < 5; ++shift)
            QTest::addRow("shifted by %d", shift) << shift;
    }
    void largeUtf8FileStaysUtf8()
    {
        QFETCH(int, shift);
        QByteArray bytes = QStringLiteral("姓名,编号\n").toUtf8() + QByteArray(shift, 'a') + ",0\n";
        const QByteArray row = QStringLiteral("张三丰,1\n").toUtf8();
        const int rows = 3 * 1024 * 1024 / 2 / row.size(); // a megabyte and a half
        bytes.reserve(bytes.size() + rows * row.size());
        for (int i = 0; i < rows; ++i)
            bytes += row;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("large.csv"));
        QVERIFY(write(file, bytes));
        const Result<DataSheet> sheet = DataSheet::import(file, 1);
        QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
        QCOMPARE(sheet->columnNames(), (QStringList { QStringLiteral("姓名"), QStringLiteral("编号") }));
        QCOMPARE(sheet->rowCount(), rows + 1);
        QCOMPARE(sheet->value(rows, 0), QStringLiteral("张三丰"));
    }

    void headerRowAsForWorkbooks()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("h.csv"));
        QVERIFY(write(file, QStringLiteral("标题\n\n编号,名称\nNO.1,甲\nNO.2,乙\n").toUtf8()));
        const Result<DataSheet> sheet = DataSheet::import(file, 3);
        QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
        QCOMPARE(sheet->columnNames(), (QStringList { QStringLiteral("编号"), QStringLiteral("名称") }));
        QCOMPARE(sheet->rowCount(), 2);
        QCOMPARE(sheet->sheetRowNumber(1), 5);
        QCOMPARE(sheet->value(1, 1), QStringLiteral("乙"));
    }
};

MOJIAN_TEST(TestCsvImport)
#include "tst_CsvImport.moc"
