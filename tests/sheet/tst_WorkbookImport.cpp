/*
 * Tests for reading a workbook's first sheet into a DataSheet, from both xlsx and xls files, and
 * for the number and date formatting used for cell text. Most slots are data-driven: each `_data`
 * slot adds columns and named rows, and QTest runs the matching slot once per row, reading the
 * values back with QFETCH. `DataSheet::import` takes a fixture path and a header row, and returns
 * a Result that either holds the sheet or carries an error message. Several slots share
 * `formats()`, so the same check runs once against the xlsx fixture and once against the xls
 * fixture.
 */
#include "SheetFixtures.h"
#include "TestRegistry.h"
#include "sheet/CellFormat.h"
#include "sheet/DataSheet.h"
#include "sheet/DataSheetBuilder.h"

#include <QTest>
#include <algorithm>

// Each private slot is run by QTest as a separate test, in declaration order, after its `_data`
// slot when one exists.
class TestWorkbookImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Both formats of the same workbook, saved by LibreOffice Calc, read alike.
    void valuesAsShown_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("sheetRow");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("expected");
        // The row field is a sheet row number counted from 1, as the spreadsheet shows it; the
        // column field is a zero-based index into the data columns (0 to 11 in the basic fixture).
        const struct {
            const char* name;
            int row, column;
            const char* text;
        } cases[] = {
            { "shared string", 2, 0, "张三" },
            { "18-digit ID stored as text", 2, 1, "110101199003071234" },
            { "ID ending in X", 3, 1, "44030119851231002X" },
            { "number typed as text keeps its zeros", 5, 1, "007" },
            { "date", 2, 2, "2026-12-13" },
            { "date with time", 3, 2, "2026-12-13 08:30" },
            { "date in a Chinese format", 2, 11, "2025年1月5日" },
            { "time", 2, 8, "09:30:00" },
            { "whole number without .0", 2, 3, "42" },
            { "negative whole number", 5, 3, "-17" },
            { "thousands separators", 3, 3, "1,234,567" },
            { "two decimals", 2, 4, "3.50" },
            { "fraction", 3, 4, "0.1" },
            { "percent", 2, 9, "25%" },
            { "13-digit number not scientific", 2, 10, "1234567890123" },
            { "18-digit number in scientific form, as shown", 3, 10, "1.23456789012346E+17" },
            { "formula result", 2, 5, "84" },
            { "formula result rounded as shown", 3, 5, "0.3" },
            { "text formula result", 3, 6, "李四同学" },
            { "boolean formula result", 2, 7, "TRUE" },
            { "error formula result", 3, 7, "#DIV/0!" },
            { "empty cell", 2, 6, "" },
            { "empty cell at row end", 5, 11, "" },
            { "rich text", 5, 0, "优秀学员王五" },
        };
        // Every case is added twice, named for instance "xlsx date" and "xls date", so both files
        // must yield exactly the same text for each cell.
        for (const char* ext : { "xlsx", "xls" })
            for (const auto& c : cases)
                QTest::addRow("%s %s", ext, c.name) << QStringLiteral("basic.%1").arg(QLatin1String(ext)) << c.row
                                                    << c.column << QString::fromUtf8(c.text);
    }
    void valuesAsShown()
    {
        QFETCH(QString, file);
        QFETCH(int, sheetRow);
        QFETCH(int, column);
        QFETCH(QString, expected);
        const Result<DataSheet> sheet = DataSheet::import(fixture(file), 1);
        QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
        // Data rows are indexed densely while cases name sheet rows, so the row is translated
        // first; the check that follows fails the case if the sheet row maps to no data row.
        const int row = sheet->rowForSheetRow(sheetRow);
        QVERIFY(row >= 0);
        QCOMPARE(sheet->value(row, column), expected);
    }

    // Written by hand in forms other writers use: inline rich strings, rows and cells without
    // references, an ISO date cell, a phonetic run, the 1904 date system, absolute part paths.
    void formsOtherWritersUse()
    {
        const Result<DataSheet> sheet = DataSheet::import(fixture(QStringLiteral("handmade.xlsx")), 1);
        QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
        QCOMPARE(sheet->columnNames(),
            (QStringList {
                QStringLiteral("姓名"), QStringLiteral("日期"), QStringLiteral("读音"), QStringLiteral("1904") }));
        // The first value keeps its trailing space, and the last value is read under the 1904 date
        // system, so serial 0 shows as 1904/1/1.
        QCOMPARE(sheet->rowValues(0),
            (QStringList { QStringLiteral("张三 "), QStringLiteral("2026-12-13"), QStringLiteral("漢字"),
                QStringLiteral("1904/1/1") }));
        // The second data row comes from sheet row 5. Its first cell is empty and its fourth cell
        // shows 7.
        QCOMPARE(sheet->sheetRowNumber(1), 5);
        QCOMPARE(sheet->value(1, 3), QStringLiteral("7"));
        QCOMPARE(sheet->value(1, 0), QString());
    }

    void headerRowOneSkipsBlankRowsWithoutShifting_data() { formats(); }
    void headerRowOneSkipsBlankRowsWithoutShifting()
    {
        QFETCH(QString, ext);
        const Result<DataSheet> sheet = DataSheet::import(fixture(QStringLiteral("basic.") + ext), 1);
        QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
        QCOMPARE(sheet->columnNames().first(), QStringLiteral("姓名"));
        QCOMPARE(sheet->columnNames().last(), QStringLiteral("中文日期"));
        // usedRows counts every used sheet row, header included (5 here). rowCount counts only
        // data rows: sheet rows 2, 3 and 5, because the blank sheet row 4 is dropped. Dropping it
        // does not change the sheet row numbers of the later rows.
        QCOMPARE(sheet->usedRows(), 5);
        QCOMPARE(sheet->usedColumns(), 12);
        QCOMPARE(sheet->rowCount(), 3); // sheet row 4 is blank
        QCOMPARE(sheet->sheetRowNumber(0), 2);
        QCOMPARE(sheet->sheetRowNumber(2), 5);
        // A freshly imported sheet with data starts on its first row and has no source set.
        QCOMPARE(sheet->currentRow(), 0);
        QCOMPARE(sheet->source(), DataSheet::Source::None);
    }

    void headerRowThree_data() { formats(); }
    void headerRowThree()
    {
        QFETCH(QString, ext);
        const Result<DataSheet> sheet = DataSheet::import(fixture(QStringLiteral("header3.") + ext), 3);
        QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
        // An empty header cell becomes an empty name, so later names keep their column positions.
        QCOMPARE(sheet->columnNames(), (QStringList { QStringLiteral("姓名"), QString(), QStringLiteral("编号") }));
        QCOMPARE(sheet->rowCount(), 3);
        QCOMPARE(sheet->sheetRowNumber(0), 4);
        QCOMPARE(sheet->sheetRowNumber(1), 5);
        // Sheet row 6 is blank and skipped, so the three data rows come from sheet rows 4, 5 and
        // 7.
        QCOMPARE(sheet->sheetRowNumber(2), 7);
        QCOMPARE(sheet->rowValues(0), (QStringList { QStringLiteral("赵一"), QString(), QStringLiteral("NO.001") }));
        QCOMPARE(sheet->value(1, 1), QStringLiteral("备注"));
        QCOMPARE(sheet->value(2, 2), QStringLiteral("NO.003"));
    }

    void moreThanSixtyColumnsStopAtBh_data() { formats(); }
    void moreThanSixtyColumnsStopAtBh()
    {
        QFETCH(QString, ext);
        const Result<DataSheet> sheet = DataSheet::import(fixture(QStringLiteral("wide.") + ext), 1);
        QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
        // The sheet uses 70 columns, but only the first 60 (a to bh) are kept. Asking for index 60
        // gives an empty string rather than a failure.
        QCOMPARE(sheet->usedColumns(), 70);
        QCOMPARE(sheet->columnCount(), 60);
        QCOMPARE(sheet->columnNames().last(), QStringLiteral("列60"));
        QCOMPARE(sheet->value(0, 59), QStringLiteral("值60"));
        QCOMPARE(sheet->value(0, 60), QString());
        QCOMPARE(sheet->rowValues(0).size(), 60);
    }

    void columnLetters_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("letters");
        // Letters are lowercase and indexed from 0. After z the letters go on as two-letter names:
        // 26 is aa, 52 is ba, and 59 = 2*26 + 7 gives b followed by h, so bh.
        QTest::newRow("first") << 0 << QStringLiteral("a");
        QTest::newRow("z") << 25 << QStringLiteral("z");
        QTest::newRow("aa") << 26 << QStringLiteral("aa");
        QTest::newRow("az") << 51 << QStringLiteral("az");
        QTest::newRow("ba") << 52 << QStringLiteral("ba");
        QTest::newRow("sixtieth") << 59 << QStringLiteral("bh");
    }
    void columnLetters()
    {
        QFETCH(int, index);
        QFETCH(QString, letters);
        QCOMPARE(DataSheet::columnLetters(index), letters);
    }

    void headerOnLastRowGivesNoData()
    {
        // A header on the last used row (5) leaves no data, so there is no current row (-1).
        const Result<DataSheet> sheet = DataSheet::import(fixture(QStringLiteral("basic.xlsx")), 5);
        QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
        QVERIFY(sheet->isEmpty());
        QCOMPARE(sheet->currentRow(), -1);
        QVERIFY(!sheet->linksContents());
    }

    // Every refusal is a message for the user naming the cause, never a crash or an empty success.
    void badInputIsRefused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("headerRow");
        QTest::addColumn<QString>("cause");
        // Each row names a fixture, a header row and a fragment that the error message must
        // contain.
        QTest::newRow("truncated xlsx") << "truncated.xlsx" << 1 << "损坏";
        QTest::newRow("truncated xls") << "truncated.xls" << 1 << "损坏";
        QTest::newRow("damaged sheet xml") << "damaged.xlsx" << 1 << "损坏";
        QTest::newRow("directory on a second disk") << "second_disk.xlsx" << 1 << "损坏";
        QTest::newRow("entity declarations") << "doctype.xlsx" << 1 << "损坏";
        QTest::newRow("fake xlsx") << "fake.xlsx" << 1 << "不是EXCEL表格";
        QTest::newRow("fake xls") << "fake.xls" << 1 << "不是EXCEL表格";
        QTest::newRow("password xlsx") << "password.xlsx" << 1 << "密码";
        QTest::newRow("password xls") << "password.xls" << 1 << "密码";
        QTest::newRow("zip bomb") << "bomb.xlsx" << 1 << "安全上限";
        QTest::newRow("million columns") << "million_columns.xlsx" << 1 << "上限";
        QTest::newRow("missing file") << "no such file.xlsx" << 1 << "找不到";
        QTest::newRow("header row 0") << "basic.xlsx" << 0 << "大于0";
        QTest::newRow("negative header row") << "basic.xls" << -3 << "大于0";
        // The basic sheet has 5 rows, so header row 9 is refused with a message that states the
        // sheet's row count.
        QTest::newRow("header row beyond the sheet") << "basic.xlsx" << 9 << "只有5行";
        // 2000000 is above the row limit of both the xls and xlsx formats, so it is refused before
        // any sheet size is checked.
        QTest::newRow("header row beyond any sheet") << "basic.xls" << 2000000 << "超出";
    }
    void badInputIsRefused()
    {
        QFETCH(QString, file);
        QFETCH(int, headerRow);
        QFETCH(QString, cause);
        const Result<DataSheet> sheet = DataSheet::import(fixture(file), headerRow);
        // The import must fail, and its message must contain the expected fragment. The full
        // message is printed if the check fails.
        QVERIFY(!sheet.ok());
        QVERIFY2(sheet.error().contains(cause), qPrintable(sheet.error()));
    }

    void progressAndCancel_data() { formats(); }
    void progressAndCancel()
    {
        QFETCH(QString, ext);
        const QString file = fixture(QStringLiteral("basic.") + ext);
        QList<int> heard;
        // The callback receives percentages and returns true to let reading continue. The reported
        // values must never decrease and must stay within 0 to 100.
        const Result<DataSheet> read = DataSheet::import(file, 1, [&](int percent) {
            heard << percent;
            return true;
        });
        QVERIFY(read.ok());
        QVERIFY(!heard.isEmpty());
        QVERIFY(std::is_sorted(heard.begin(), heard.end()));
        QVERIFY(heard.first() >= 0 && heard.last() <= 100);

        // Returning false on the first report cancels the import, which then fails with a
        // cancellation message.
        const Result<DataSheet> cancelled = DataSheet::import(file, 1, [](int) { return false; });
        QVERIFY(!cancelled.ok());
        QVERIFY2(cancelled.error().contains(QStringLiteral("取消")), qPrintable(cancelled.error()));
    }

    // The values kept are held within a budget, so a sheet too big for memory is refused.
    void memoryBudgetStopsTheReading_data() { formats(); }
    void memoryBudgetStopsTheReading()
    {
        QFETCH(QString, ext);
        const QString file = fixture(QStringLiteral("basic.") + ext);
        // The builder is given a budget of 300, which the basic fixture's values exceed, so
        // reading must stop partway.
        DataSheetBuilder builder(file, 1, {}, 300);
        // The reader is driven directly, rather than through import, so that the builder's small
        // budget is the one in force.
        auto reader = WorkbookReader::forFile(file);
        QVERIFY(reader.ok());
        const Status read = reader.value()->readFirstSheet(file, builder);
        QVERIFY(!read.ok());
        QVERIFY2(read.error().contains(QStringLiteral("安全上限")), qPrintable(read.error()));
    }

    void navigationStopsAtBothEnds()
    {
        Result<DataSheet> one = DataSheet::import(fixture(QStringLiteral("one_row.xls")), 1);
        QVERIFY2(one.ok(), qPrintable(one.error()));
        QCOMPARE(one->rowCount(), 1);
        // With a single data row, both moves are refused and the current row stays at 0.
        QVERIFY(!one.value().previous());
        QVERIFY(!one.value().next());
        QCOMPARE(one->currentRow(), 0);
        QCOMPARE(one->currentValues(), (QStringList { QStringLiteral("周四"), QStringLiteral("NO.100") }));

        Result<DataSheet> three = DataSheet::import(fixture(QStringLiteral("header3.xlsx")), 3);
        QVERIFY(three.ok());
        QVERIFY(three.value().next());
        QVERIFY(three.value().next());
        // After two moves the current row is the last one, index 2 (sheet row 7), so a third move
        // is refused.
        QVERIFY(!three.value().next());
        QCOMPARE(three->sheetRowNumber(three->currentRow()), 7);
        QVERIFY(three.value().previous());
        QCOMPARE(three->currentRow(), 1);
        // Index 3 is past the last data row, so the call is refused and the current row is left
        // unchanged.
        QVERIFY(!three.value().setCurrentRow(3));
        QCOMPARE(three->currentRow(), 1);
    }

    void generalNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("whole") << 2026.0 << "2026";
        // The binary error in 0.1 + 0.2 does not show in the text. A value as large as 1e20
        // switches to scientific form, while -1.5e-7 is written out in full, and 15 whole digits
        // are kept exactly.
        QTest::newRow("binary noise") << 0.1 + 0.2 << "0.3";
        QTest::newRow("large, scientific as shown") << 1e20 << "1E+20";
        QTest::newRow("tiny") << -1.5e-7 << "-0.00000015";
        QTest::newRow("15 digits") << 123456789012345.0 << "123456789012345";
    }
    void generalNumbers()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(CellFormat::general(value), text);
    }

    void dateFormatsFromCodes_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // An empty code falls back to the built-in format for the id. Serial 46369 is 2026-12-13,
        // and a fraction of .5 adds 12:00.
        QTest::newRow("built-in 14") << 14 << "" << 46369.0 << "2026/12/13";
        QTest::newRow("built-in 22") << 22 << "" << 46369.5 << "2026/12/13 12:00";
        QTest::newRow("built-in 21") << 21 << "" << 0.75 << "18:00:00";
        // Letters inside quotes are literal text, so this code shows 5 followed by "day" rather
        // than being read as a date.
        QTest::newRow("quoted letters are not a date") << 170 << "0\"day\"" << 5.0 << "5day";
        QTest::newRow("colour and locale tags") << 171 << "[$-804][Red]yyyy/m/d" << 46369.0 << "2026/12/13";
        QTest::newRow("elapsed hours") << 172 << "[h]:mm" << 0.5 << "12:00";
        // The 1900 system counts a 29 February 1900, so serial 60 shows that day and serial 61 is
        // 1 March.
        QTest::newRow("leap day of the 1900 system") << 14 << "" << 60.0 << "1900/2/29";
        QTest::newRow("day after it") << 14 << "" << 61.0 << "1900/3/1";
        // Format 49 shows the number as plain text.
        QTest::newRow("text format") << 49 << "" << 7.0 << "7";
    }
    void dateFormatsFromCodes()
    {
        QFETCH(int, id);
        QFETCH(QString, code);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(CellFormat::fromCode(id, code).format(value, false), text);
    }

private:
    // Shared row set for the per-format slots: it adds the ext column and one row each for xlsx
    // and xls.
    void formats()
    {
        QTest::addColumn<QString>("ext");
        QTest::newRow("xlsx") << QStringLiteral("xlsx");
        QTest::newRow("xls") << QStringLiteral("xls");
    }
};

MOJIAN_TEST(TestWorkbookImport)
#include "tst_WorkbookImport.moc"
