/*
 * Runs DataSheet::import end to end on workbooks generated with XlsxWriter, each imported with row
 * 1 as the header, so data index 0 is always the first sheet row after the header. The tests check
 * that a fault late in a large sheet still fails the whole import, that of two faults the earlier
 * in sheet order is reported, that rows out of order or listed twice land in their own places
 * under their own styles, that numbers in General are written as General writes them, and that
 * rows parsed in runs keep their sheet row numbers. Every case builds rows as XML text, writes the
 * workbook into a temporary directory, imports it and checks the error text or the values read.
 */
#include "TestRegistry.h"
#include "XlsxWriter.h"
#include "sheet/DataSheet.h"

#include <QTemporaryDir>
#include <QTest>
#include <zip.h>

namespace {
// Passes the rows to XlsxWriter::sheet, whose result is used as the sheet part.
QByteArray sheet(const QByteArray& rows)
{
    return XlsxWriter::sheet(rows);
}
// Writes a workbook holding only this sheet part, with no styles or shared strings of its own.
bool writeWorkbook(const QString& file, const QByteArray& sheetXml)
{
    return XlsxWriter::write(file, sheetXml);
}
} // namespace

class TestSheetScan : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Faults far enough into a large sheet that the cells before them have already been handed
    // from the parsing thread to the one filling the sheet: the import still fails as a whole.
    void faultsAmongManyRowsAreRefused_data()
    {
        // message is a word the error must contain: 损坏 where the content is damaged, 上限 where a
        // limit is passed.
        QTest::addColumn<QByteArray>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("undefined entity") << QByteArray("<c t=\"str\"><v>&nbsp;</v></c>") << QStringLiteral("损坏");
        QTest::newRow("invalid UTF-8") << QByteArray("<c t=\"str\"><v>\xE5\x20\xFF</v></c>") << QStringLiteral("损坏");
        QTest::newRow("control character") << QByteArray("<c t=\"str\"><v>a\x01b</v></c>") << QStringLiteral("损坏");
        QTest::newRow("control character by reference")
            << QByteArray("<c t=\"str\"><v>a&#1;b</v></c>") << QStringLiteral("损坏");
        QTest::newRow("mismatched tags") << QByteArray("<c><v>1</c></v>") << QStringLiteral("损坏");
        QTest::newRow("declaration among the rows") << QByteArray("<?xml version=\"1.0\"?>") << QStringLiteral("损坏");
        QTest::newRow("doctype among the rows") << QByteArray("<!DOCTYPE x>") << QStringLiteral("损坏");
        // Index 5 points into a workbook written without shared strings, so it names no string.
        QTest::newRow("missing shared string") << QByteArray("<c t=\"s\"><v>5</v></c>") << QStringLiteral("损坏");
        // "12" has no column letters.
        QTest::newRow("reference without a column") << QByteArray("<c r=\"12\"><v>1</v></c>") << QStringLiteral("损坏");
        // XFE is the column after XFD, the last one a sheet has.
        QTest::newRow("column beyond XFD") << QByteArray("<c r=\"XFE9\"><v>1</v></c>") << QStringLiteral("上限");
        // Closes the current row and opens row 1048577, one past the last sheet row 1048576.
        QTest::newRow("row beyond the last") << QByteArray("</row><row r=\"1048577\">") << QStringLiteral("上限");
        QTest::newRow("cut off") << QByteArray("<c><v>1") << QStringLiteral("损坏");
    }
    void faultsAmongManyRowsAreRefused()
    {
        QFETCH(QByteArray, fault);
        QFETCH(QString, message);
        QByteArray rows;
        // Each of the 30000 rows holds a number cell and a string cell; the fault goes into row
        // 29000 after those two cells.
        for (int r = 1; r <= 30000; ++r)
            rows += "<row r=\"" + QByteArray::number(r) + "\"><c><v>" + QByteArray::number(r)
                + "</v></c><c t=\"str\"><v>x" + QByteArray::number(r) + "</v></c>" + (r == 29000 ? fault : QByteArray())
                + "</row>";
        QByteArray xml = sheet(rows);
        // For the cut-off case the text is truncated just after the fault, so the part ends inside
        // a cell, with no closing row, sheetData or worksheet tags.
        if (fault == "<c><v>1")
            xml.truncate(xml.indexOf(fault) + fault.size());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("坏 表.xlsx"));
        QVERIFY(writeWorkbook(file, xml));
        const Result<DataSheet> read = DataSheet::import(file, 1);
        QVERIFY(!read.ok());
        QVERIFY2(read.error().contains(message), qPrintable(read.error()));
    }

    // When one fault is found while filling the sheet and another while parsing, the one that
    // comes first in the sheet is reported, however far ahead the parser has run.
    void firstFaultInSheetOrderIsReported_data()
    {
        // missingStringRow gets a shared string cell in a workbook without shared strings;
        // farRowRow is written with the row number 2000000.
        QTest::addColumn<int>("missingStringRow");
        QTest::addColumn<int>("farRowRow");
        QTest::addColumn<QString>("message");
        // With the missing string at row 3 and the far row at row 20000, the missing string comes
        // first and 损坏 is expected; with the missing string at row 20001, the far row is first and
        // 上限 is expected.
        QTest::newRow("missing string first") << 3 << 20000 << QStringLiteral("损坏");
        QTest::newRow("row beyond the last first") << 20001 << 20000 << QStringLiteral("上限");
    }
    void firstFaultInSheetOrderIsReported()
    {
        QFETCH(int, missingStringRow);
        QFETCH(int, farRowRow);
        QFETCH(QString, message);
        QByteArray rows;
        for (int r = 1; r <= 25000; ++r) {
            // Every row keeps its own number except farRowRow, which claims row 2000000.
            rows += "<row r=\"" + QByteArray::number(r == farRowRow ? 2000000 : r) + "\"><c><v>1</v></c>";
            if (r == missingStringRow)
                rows += "<c t=\"s\"><v>0</v></c>";
            rows += "</row>";
        }
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("表.xlsx"));
        QVERIFY(writeWorkbook(file, sheet(rows)));
        const Result<DataSheet> read = DataSheet::import(file, 1);
        QVERIFY(!read.ok());
        QVERIFY2(read.error().contains(message), qPrintable(read.error()));
    }

    // A sheet of many pieces (and more than the inflater keeps at once) comes through whole.
    // Rows listed out of order, a row listed twice, and one value under several styles (the
    // reader remembers formatted values by style and value): each value shows in its own row,
    // as its own style shows it, the last one given for a cell winning.
    void rowsOutOfOrderAndValuesUnderStyles()
    {
        // Style 0 uses format 0 (General), style 1 format 14 (a date), style 2 format 10 (0.00%),
        // style 3 format 49 (text).
        const QByteArray styles = "<styleSheet><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>"
                                  "<xf numFmtId=\"10\"/><xf numFmtId=\"49\"/></cellXfs></styleSheet>";
        // Shared string 0 is 张三 and 1 is "007".
        const QByteArray strings = "<sst><si><t>张三</t></si><si><t>007</t></si></sst>";
        // Rows come as 5, 3, 5 again, 4: the second row 5 adds C5 and gives A5 a new value, -12.5,
        // with no style.
        const QByteArray rows
            = "<row r=\"1\"><c t=\"inlineStr\"><is><t>甲</t></is></c><c t=\"inlineStr\"><is>"
              "<t>乙</t></is></c><c t=\"inlineStr\"><is><t>丙</t></is></c></row>"
              "<row r=\"5\"><c r=\"A5\" s=\"1\"><v>46004</v></c><c r=\"B5\"><v>46004</v></c></row>"
              "<row r=\"3\"><c r=\"A3\" s=\"2\"><v>46004</v></c><c r=\"B3\" t=\"s\"><v>0</v></c>"
              "<c r=\"C3\" t=\"inlineStr\"><is><t>a_x000D_b</t></is></c></row>"
              "<row r=\"5\"><c r=\"C5\" t=\"s\" s=\"3\"><v>1</v></c><c r=\"A5\"><v>-12.5</v></c></row>"
              "<row r=\"4\"><c r=\"A4\" s=\"1\"><v>46004</v></c><c r=\"B4\" t=\"s\"><v>0</v></c></row>";
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("乱序.xlsx"));
        QVERIFY(XlsxWriter::write(file, sheet(rows), styles, strings));
        const Result<DataSheet> read = DataSheet::import(file, 1);
        QVERIFY2(read.ok(), qPrintable(read.error()));
        // Three data rows come back, sorted as sheet rows 3, 4 and 5.
        QCOMPARE(read->rowCount(), 3);
        QCOMPARE(read->sheetRowNumber(0), 3);
        // 46004 under 0.00% shows as 4600400.00%, and _x000D_ in the inline text becomes a
        // carriage return.
        QCOMPARE(read->rowValues(0),
            (QStringList { QStringLiteral("4600400.00%"), QStringLiteral("张三"), QStringLiteral("a\rb") }));
        QCOMPARE(read->sheetRowNumber(1), 4);
        // The same 46004 under the date format of style 1 shows as 2025/12/13; row 4 has no C
        // cell, so its third value is empty.
        QCOMPARE(read->rowValues(1), (QStringList { QStringLiteral("2025/12/13"), QStringLiteral("张三"), QString() }));
        QCOMPARE(read->sheetRowNumber(2), 5);
        // A5 keeps its last value, -12.5, in General; B5 shows 46004 unstyled; C5 is shared string
        // "007" under the text format, so its zeros stay.
        QCOMPARE(read->rowValues(2),
            (QStringList { QStringLiteral("-12.5"), QStringLiteral("46004"), QStringLiteral("007") }));
    }

    // Numbers in General show as General writes them, whether the reader may pass the file's
    // own digits on (a plain number of up to 15 digits) or has to round the number.
    void numbersInGeneralShowAsGeneralWritesThem()
    {
        // Each pair is the digits stored in the cell and the text expected back. A plain number of
        // up to 15 digits passes through, 1234567890123456 has 16 and so is rounded to 15
        // significant digits in exponent form, and 0.30000000000000004 rounds to 0.3.
        const QList<QPair<QByteArray, QString>> cases {
            { "100001", QStringLiteral("100001") },
            { "-42", QStringLiteral("-42") },
            { "007", QStringLiteral("7") },
            { "-0", QStringLiteral("0") },
            { "0", QStringLiteral("0") },
            { "123456789012345", QStringLiteral("123456789012345") },
            { "1234567890123456", QStringLiteral("1.23456789012346E+15") },
            { "2E3", QStringLiteral("2000") },
            { "25000.25", QStringLiteral("25000.25") },
            { "-0.000001", QStringLiteral("-0.000001") },
            { "123456789012.345", QStringLiteral("123456789012.345") },
            // The logarithm that counts its whole digits rounds up to 14: General writes 15 of them.
            { "99999999999999.9", QStringLiteral("100000000000000") },
            { "0.000999999999999999", QStringLiteral("0.000999999999999999") },
            { "0.30000000000000004", QStringLiteral("0.3") },
            { "1234567890123.456", QStringLiteral("1234567890123.46") },
            { "1.000030517578125", QStringLiteral("1.00003051757813") }, // exactly halfway: up
            { "1.50", QStringLiteral("1.5") },
            { "012.5", QStringLiteral("12.5") },
            { ".5", QStringLiteral("0.5") },
            { "+2.5", QStringLiteral("2.5") },
            { "2.5E-3", QStringLiteral("0.0025") },
        };
        // Row 1 is the header 数, and case i goes into sheet row i + 2, so it is read back at data
        // index i.
        QByteArray rows = "<row r=\"1\"><c t=\"inlineStr\"><is><t>数</t></is></c></row>";
        for (int i = 0; i < cases.size(); ++i)
            rows += "<row r=\"" + QByteArray::number(i + 2) + "\"><c><v>" + cases[i].first + "</v></c></row>";
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("小数.xlsx"));
        QVERIFY(writeWorkbook(file, sheet(rows)));
        const Result<DataSheet> read = DataSheet::import(file, 1);
        QVERIFY2(read.ok(), qPrintable(read.error()));
        QCOMPARE(read->rowCount(), cases.size());
        for (int i = 0; i < cases.size(); ++i)
            QVERIFY2(read->value(i, 0) == cases[i].second, cases[i].first.constData());
    }

    void largeSheetComesThroughWhole()
    {
        // Row 1 gives the column names 编号 and 备注; rows 2 to 8001 each hold r × 0.5 and 300 x's
        // followed by the row number.
        QByteArray rows = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>编号</t></is></c>"
                          "<c r=\"B1\" t=\"inlineStr\"><is><t>备注</t></is></c></row>";
        const QByteArray filler(300, 'x');
        for (int r = 2; r <= 8001; ++r)
            rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>"
                + QByteArray::number(r * 0.5, 'g', 15) + "</v></c><c r=\"B" + QByteArray::number(r)
                + "\" t=\"inlineStr\"><is><t>" + filler + QByteArray::number(r) + "</t></is></c></row>";
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("大 表.xlsx"));
        QVERIFY(writeWorkbook(file, sheet(rows)));
        QList<int> heard;
        const Result<DataSheet> read = DataSheet::import(file, 1, [&](int percent) {
            heard << percent;
            return true;
        });
        QVERIFY2(read.ok(), qPrintable(read.error()));
        QCOMPARE(read->rowCount(), 8000);
        QCOMPARE(read->columnNames(), QStringList({ QStringLiteral("编号"), QStringLiteral("备注") }));
        QCOMPARE(read->sheetRowNumber(0), 2);
        QCOMPARE(read->rowValues(0), QStringList({ QStringLiteral("1"), QString(300, u'x') + QStringLiteral("2") }));
        QCOMPARE(read->value(4000, 0), QStringLiteral("2001"));
        QCOMPARE(read->value(4001, 0), QStringLiteral("2001.5"));
        QCOMPARE(read->sheetRowNumber(7999), 8001);
        QCOMPARE(read->value(7999, 1), QString(300, u'x') + QStringLiteral("8001"));
        // Index i is sheet row i + 2, so its text is 300 x's plus that number: 301 characters at
        // index 0, 304 at index 7999.
        for (int i = 0; i < 8000; ++i) // texts cut between pieces and batches come through whole
            QCOMPARE(read->value(i, 1).size(), 300 + QString::number(i + 2).size());
        QVERIFY(heard.size() > 4);
        QCOMPARE(heard.last(), 100);

        // Returning false from 50 percent on must end the import with an error naming the cancel.
        const Result<DataSheet> cancelled = DataSheet::import(file, 1, [](int percent) { return percent < 50; });
        QVERIFY(!cancelled.ok());
        QVERIFY2(cancelled.error().contains(QStringLiteral("取消")), qPrintable(cancelled.error()));
    }

    // A large sheet is parsed in runs of rows on two threads, cut at row ends: rows without a
    // number, an empty numbered row that moves the count on, a namespace prefix, and text that
    // looks like a row's end in a comment or a CDATA section all come out as one parser reads them.
    void rowsReadInRunsKeepTheirPlaces_data()
    {
        // prefix goes onto every row, c, is and t tag; aside goes into row 20000 just before its
        // end tag.
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<QByteArray>("aside");
        QTest::newRow("plain") << QByteArray() << QByteArray();
        QTest::newRow("prefixed") << QByteArray("x:") << QByteArray();
        QTest::newRow("comment") << QByteArray() << QByteArray("<!-- </row><row> -->");
        QTest::newRow("CDATA") << QByteArray() << QByteArray("<c t=\"str\"><v><![CDATA[</row>]]></v></c>");
    }
    void rowsReadInRunsKeepTheirPlaces()
    {
        QFETCH(QByteArray, prefix);
        QFETCH(QByteArray, aside);
        // The rows carry no r attribute, so each row's number follows from the row before it.
        const QByteArray row = "<" + prefix + "row>", rowEnd = "</" + prefix + "row>";
        const QByteArray cell = "<" + prefix + "c t=\"inlineStr\"><" + prefix + "is><" + prefix + "t>";
        const QByteArray cellEnd = "</" + prefix + "t></" + prefix + "is></" + prefix + "c>";
        // Rows 1 … 12000 without numbers, then row 15000 empty, then 15001 … 27000 without numbers.
        QByteArray rows;
        // Rows 12001 to 14999 are left out, and row 15000 is written empty but numbered, so the
        // unnumbered row after it counts on as 15001.
        for (int r = 1; r <= 27000; ++r) {
            if (r > 12000 && r < 15000)
                continue;
            if (r == 15000) {
                rows += "<" + prefix + "row r=\"15000\"/>";
                continue;
            }
            rows += row + cell + "第" + QByteArray::number(r) + "行" + cellEnd + (r == 20000 ? aside : QByteArray())
                + rowEnd;
        }
        // For the prefixed case the worksheet and sheetData tags get the x prefix too, and the
        // default namespace declaration becomes the declaration of x.
        QByteArray xml = XlsxWriter::sheet(rows);
        if (!prefix.isEmpty())
            xml.replace("<worksheet xmlns=", "<x:worksheet xmlns:x=")
                .replace("<sheetData>", "<x:sheetData>")
                .replace("</sheetData>", "</x:sheetData>")
                .replace("</worksheet>", "</x:worksheet>");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("runs.xlsx"));
        QVERIFY(writeWorkbook(file, xml));
        const Result<DataSheet> read = DataSheet::import(file, 1);
        QVERIFY2(read.ok(), qPrintable(read.error()));
        // Rows 2 to 12000 give 11999 data rows and rows 15001 to 27000 give 12000 more; the empty
        // row 15000 adds none.
        QCOMPARE(read->rowCount(), 11999 + 12000);
        QCOMPARE(read->value(0, 0), QStringLiteral("第2行"));
        QCOMPARE(read->sheetRowNumber(11998), 12000);
        QCOMPARE(read->value(11998, 0), QStringLiteral("第12000行"));
        QCOMPARE(read->sheetRowNumber(11999), 15001);
        QCOMPARE(read->value(11999, 0), QStringLiteral("第15001行"));
        QCOMPARE(read->sheetRowNumber(11999 + 11999), 27000);
        QCOMPARE(read->value(11999 + 11999, 0), QStringLiteral("第27000行"));
        // rowForSheetRow maps sheet row 20000 back to its data index; only the CDATA aside adds a
        // second cell, whose text is "</row>", so in every other case column 1 is empty.
        const int at20000 = read->rowForSheetRow(20000);
        QCOMPARE(read->value(at20000, 0), QStringLiteral("第20000行"));
        QCOMPARE(read->value(at20000, 1), aside.contains("CDATA") ? QStringLiteral("</row>") : QString());
    }
};

MOJIAN_TEST(TestSheetScan)
#include "tst_SheetScan.moc"
