/*
 * Tests how values from an imported sheet replace placeholders in text. A placeholder is a column
 * name or 1-based position in ASCII or full-width braces, with an optional format after a colon.
 * It can also be the row's number. Doubled braces give literal braces, and anything unresolved
 * stays as typed. The basic fixture is imported once in initTestCase and shared by the read-only
 * cases, while the format and numbering cases import fixtures of their own. The last cases cover
 * following the data source and current row, and ContentLink building a placeholder for a column
 * that reads back to that column.
 */
#include "TestRegistry.h"
#include "sheet/ContentLink.h"
#include "sheet/DataSheet.h"

#include <QTest>

class TestContentLink : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // If the import fails, QVERIFY2 fails initTestCase with the importer's message, and QtTest
    // then runs none of the cases that read m_sheet.
    void initTestCase()
    {
        Result<DataSheet> sheet = DataSheet::import(QStringLiteral(MOJIAN_FIXTURES "/basic.xlsx"), 1);
        QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
        m_sheet = std::move(sheet.value());
    }

    // Row 0 of basic.xlsx: 姓名 张三, 身份证号 110101199003071234, 日期 2026-12-13, 备注 empty; 12 columns.
    void placeholders_data()
    {
        // A placeholder resolves only when its name or position matches a column. Positions count
        // from 1, so {#0} and {#13}, which lies past the 12 columns, stay as typed. Half- and
        // full-width braces may be mixed in one placeholder, and blanks around a name are ignored.
        // Doubled braces collapse to one literal brace even around a placeholder, so {{{姓名}}}
        // gives the value inside single braces.
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain text") << "结业证书"
                                    << "结业证书";
        QTest::newRow("names mixed with text") << "兹证明{姓名}同学于{日期}结业。"
                                               << "兹证明张三同学于2026-12-13结业。";
        QTest::newRow("full-width braces") << "｛姓名｝"
                                           << "张三";
        QTest::newRow("mixed widths") << "{姓名｝（｛身份证号}）"
                                      << "张三（110101199003071234）";
        QTest::newRow("position") << "{#1}/{#3}"
                                  << "张三/2026-12-13";
        QTest::newRow("full-width position") << "{＃２}"
                                             << "110101199003071234";
        QTest::newRow("blanks around a name") << "{ 姓名 }"
                                              << "张三";
        QTest::newRow("empty cell gives empty text") << "[{备注}]"
                                                     << "[]";
        QTest::newRow("unknown name left as typed") << "{班级}{姓名}"
                                                    << "{班级}张三";
        QTest::newRow("position 0 left as typed") << "{#0}"
                                                  << "{#0}";
        QTest::newRow("position beyond the columns") << "{#13}"
                                                     << "{#13}";
        QTest::newRow("literal braces") << "{{姓名}}"
                                        << "{姓名}";
        QTest::newRow("literal full-width braces") << "｛｛姓名｝｝"
                                                   << "｛姓名｝";
        QTest::newRow("literal around a placeholder") << "{{{姓名}}}"
                                                      << "{张三}";
        QTest::newRow("empty braces") << "{}"
                                      << "{}";
        QTest::newRow("unclosed") << "{姓名"
                                  << "{姓名";
        QTest::newRow("lone closing brace") << "a}b"
                                            << "a}b";
        // The stray opening brace stays as text, and matching starts again at the next brace, so
        // only the inner placeholder is replaced.
        QTest::newRow("stray brace before a placeholder") << "{姓{姓名}"
                                                          << "{姓张三";
    }
    void placeholders()
    {
        QFETCH(QString, content);
        QFETCH(QString, shown);
        // Rows are 0-based and count data rows below the header, so row 0 is the first person.
        QCOMPARE(m_sheet.resolve(content, 0), shown);
    }

    // "{列名:格式}" and the batch's numbering, on the display fixture's row 1 (张三, 2025-03-07,
    // 成绩 88.50) and row 2 (李四, 2025-10-20, 成绩 92.00).
    void formats_data()
    {
        // A format applies only to a value of its kind. Text under a date or number format stays
        // as it is, and so does the ID column. ISO, Chinese and US date cells all parse, and 大写
        // spells the date in Chinese digits. Number patterns round half up, so 88.50 under "0"
        // shows 89. 序号 is the row index plus one, and the zeros of its pattern pad it: row 1 under
        // the RY pattern gives 002.
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("shown");
        QTest::newRow("date pattern") << "{ISO日期:yyyy年M月d日}" << 0 << "2025年3月7日";
        QTest::newRow("date pattern from a Chinese date") << "{中文日期:yyyy-MM-dd}" << 1 << "2025-10-20";
        QTest::newRow("date pattern from a US date") << "{美式日期:yyyy.MM.dd}" << 0 << "2025.03.07";
        QTest::newRow("uppercase date") << "{ISO日期:大写}" << 0 << "二〇二五年三月七日";
        QTest::newRow("uppercase date, two-digit day") << "{中文日期:大写}" << 1 << "二〇二五年十月二十日";
        // The colon between name and format may also be full-width.
        QTest::newRow("full-width colon") << "{ISO日期：大写}" << 0 << "二〇二五年三月七日";
        QTest::newRow("number") << "{成绩:0.0}" << 0 << "88.5";
        QTest::newRow("number rounds half up") << "{成绩:0}" << 0 << "89";
        QTest::newRow("Chinese numerals") << "{成绩:中文}" << 1 << "九十二";
        QTest::newRow("Chinese numerals with a fraction") << "{成绩:中文}" << 0 << "八十八点五";
        QTest::newRow("text under a date format stays") << "{姓名:大写}" << 0 << "张三";
        QTest::newRow("text under a number format stays") << "{姓名:0.0}" << 0 << "张三";
        QTest::newRow("ID under Chinese numerals stays exact") << "{身份证号:yyyy}" << 0 << "110101199003071234";
        QTest::newRow("numbering") << "第{序号}号" << 0 << "第1号";
        QTest::newRow("numbering of the second row") << "{序号}" << 1 << "2";
        QTest::newRow("numbering with a pattern") << "{序号:RY-2025-000}" << 1 << "RY-2025-002";
        QTest::newRow("unknown column with a format left as typed") << "{班级:0.0}" << 0 << "{班级:0.0}";
    }
    void formats()
    {
        QFETCH(QString, content);
        QFETCH(int, row);
        QFETCH(QString, shown);
        // Imported per row rather than kept in m_sheet, since these cases read the display
        // fixture's columns.
        const Result<DataSheet> sheet
            = DataSheet::import(QStringLiteral(MOJIAN_FIXTURES "/display/libreoffice.xlsx"), 1);
        QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
        QCOMPARE(sheet->resolve(content, row), shown);
    }

    // A numbering pattern gives the least digits: the hundredth certificate of "No.00" is
    // No.100, never a number cut to the pattern's width.
    void numberingOutgrowsItsPattern_data()
    {
        // Rows are 0-based, so row 98 is the 99th certificate. No.00 pads to two digits and grows
        // past them from row 99 onward.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("shown");
        QTest::newRow("99th") << 98 << "No.99";
        QTest::newRow("100th") << 99 << "No.100";
        QTest::newRow("200th") << 199 << "No.200";
    }
    void numberingOutgrowsItsPattern()
    {
        QFETCH(int, row);
        QFETCH(QString, shown);
        const Result<DataSheet> sheet = DataSheet::import(QStringLiteral(MOJIAN_FIXTURES "/output_200_rows.xlsx"), 1);
        QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
        QCOMPARE(sheet->resolve(QStringLiteral("{序号:No.00}"), row), shown);
    }

    // Works on a copy, so the setSource and next calls leave m_sheet at its first row for the
    // other cases. With no source set, resolveCurrent returns the content as stored. With the
    // external source it resolves against the current row, and next() moves on to the second row.
    // An empty sheet, even with an external source, returns the content unchanged.
    void contentsFollowSourceAndRow()
    {
        DataSheet sheet = m_sheet;
        const QString content = QStringLiteral("{姓名}");
        QCOMPARE(sheet.resolveCurrent(content), content); // "无数据源": as stored
        sheet.setSource(DataSheet::Source::External);
        QCOMPARE(sheet.resolveCurrent(content), QStringLiteral("张三"));
        QVERIFY(sheet.next());
        QCOMPARE(sheet.resolveCurrent(content), QStringLiteral("李四"));
        QCOMPARE(sheet.resolveCurrent(QStringLiteral("{{x}}")), QStringLiteral("{x}"));
        DataSheet empty;
        empty.setSource(DataSheet::Source::External);
        QCOMPARE(empty.resolveCurrent(QStringLiteral("{姓名}{{")), QStringLiteral("{姓名}{{"));
    }

    // A column is inserted by its name only when that name is non-empty, first of its kind, holds
    // no braces and does not read as a position like #1. Otherwise it gets its 1-based position,
    // so the repeated 姓名 at index 2 gives {#3} and "#1" at index 4 gives {#5}. Blanks around a
    // name are trimmed. An index past the list gives an empty string.
    void placeholderToInsert()
    {
        const QStringList names { QStringLiteral("姓名"), QString(), QStringLiteral("姓名"), QStringLiteral("{x}"),
            QStringLiteral("#1"), QStringLiteral(" 编号 ") };
        QCOMPARE(ContentLink::placeholderFor(names, 0), QStringLiteral("{姓名}"));
        QCOMPARE(ContentLink::placeholderFor(names, 1), QStringLiteral("{#2}"));
        QCOMPARE(ContentLink::placeholderFor(names, 2), QStringLiteral("{#3}"));
        QCOMPARE(ContentLink::placeholderFor(names, 3), QStringLiteral("{#4}"));
        QCOMPARE(ContentLink::placeholderFor(names, 4), QStringLiteral("{#5}"));
        QCOMPARE(ContentLink::placeholderFor(names, 5), QStringLiteral("{编号}"));
        QCOMPARE(ContentLink::placeholderFor(names, 6), QString());
        // What is inserted reads back as the column it was made for.
        for (int c = 0; c < names.size(); ++c) {
            // Round trip: the placeholder without its outer braces must map back through columnFor
            // to the same index. The first 姓名 therefore reads as index 0, while the duplicate
            // reads as index 2 through its position.
            const QString p = ContentLink::placeholderFor(names, c);
            QCOMPARE(ContentLink::columnFor(p.mid(1, p.size() - 2), names), c);
        }
    }

private:
    // Rows of basic.xlsx, imported once. Cases that change the source or the row work on copies of
    // it.
    DataSheet m_sheet;
};

MOJIAN_TEST(TestContentLink)
#include "tst_ContentLink.moc"
