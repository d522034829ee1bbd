/*
 * Checks how workbook cells become the text a spreadsheet shows. One test imports each workbook
 * fixture and compares it, row by row, with the CSV conversion stored beside it, read through the
 * same DataSheet::import. The others feed numbers through a CellFormat built from a format code or
 * a built-in id, and stored strings through XlsxParts::storedText, which turns _xHHHH_ escapes
 * back into characters.
 */
#include "TestRegistry.h"
#include "sheet/CellFormat.h"
#include "sheet/DataSheet.h"
#include "sheet/XlsxParts.h"

#include <QFile>
#include <QTest>

namespace {
QString displayFixture(const QString& name)
{
    // MOJIAN_FIXTURES must expand to a string literal, because it is joined to the next literal
    // inside QStringLiteral.
    return QStringLiteral(MOJIAN_FIXTURES "/display/") + name;
}
} // namespace

class TestDisplayedValues : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Workbooks written by LibreOffice, Gnumeric and xlwt import as LibreOffice shows them
    // (the CSV beside each is LibreOffice's own conversion with formatted values).
    void asLibreOfficeShowsThem_data()
    {
        QTest::addColumn<QString>("file");
        for (const char* f : { "libreoffice.xlsx", "libreoffice.xls", "gnumeric.xlsx", "gnumeric.xls", "xlwt.xls" })
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    void asLibreOfficeShowsThem()
    {
        QFETCH(QString, file);
        // Both the workbook and its CSV are imported with the header in row 1, so their rows line
        // up index for index.
        const Result<DataSheet> sheet = DataSheet::import(displayFixture(file), 1);
        QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
        const Result<DataSheet> shown = DataSheet::import(displayFixture(file + QStringLiteral(".csv")), 1);
        QVERIFY2(shown.ok(), qPrintable(shown.error()));
        QCOMPARE(sheet->columnNames(), shown->columnNames());
        QCOMPARE(sheet->rowCount(), 3);
        QCOMPARE(sheet->rowCount(), shown->rowCount());
        const bool xls = file.endsWith(QLatin1String(".xls"));
        for (int r = 0; r < sheet->rowCount(); ++r) {
            // A copy is taken because the boolean cells of .xls files are rewritten below before
            // the comparison.
            QStringList expected = shown->rowValues(r);
            // LibreOffice shows the booleans of .xls files as 1 and 0; the spreadsheet they were
            // saved for shows TRUE and FALSE, from both kinds of file alike.
            for (int c : { 10, 13 })
                if (xls && c < expected.size() && (expected[c] == QLatin1String("1") || expected[c] == QLatin1String("0")))
                    expected[c] = expected[c] == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            // Whole rows are compared, so a missing or extra trailing cell fails as surely as a
            // wrong value.
            QCOMPARE(sheet->rowValues(r), expected);
        }
        // What the fixtures hold, stated here too.
        QCOMPARE(sheet->value(0, 2), QStringLiteral("2025年3月7日"));
        // The long Chinese date and the 18-digit ID confirm that formatted dates and long digit
        // strings come through as text, not numbers.
        QCOMPARE(sheet->value(1, 4), QStringLiteral("二〇二五年十月二十日"));
        QCOMPARE(sheet->value(0, 9), QStringLiteral("110101199003071234"));
        QCOMPARE(sheet->value(0, 10), QStringLiteral("TRUE"));
    }

    void formatCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Serial day 45723 in the 1900 date system is 2025-03-07. The next two rows show the same
        // date written with quoted and with bare Chinese literals.
        QTest::newRow("ISO date") << "yyyy-mm-dd" << 45723.0 << "2025-03-07";
        QTest::newRow("Chinese date") << "yyyy\"年\"m\"月\"d\"日\"" << 45723.0 << "2025年3月7日";
        QTest::newRow("Chinese date, unquoted") << "yyyy年m月d日" << 45723.0 << "2025年3月7日";
        QTest::newRow("US date") << "m/d/yyyy" << 45733.0 << "3/17/2025";
        QTest::newRow("DBNum1 date") << "[DBNum1][$-804]yyyy\"年\"m\"月\"d\"日\"" << 45733.0 << "二〇二五年三月十七日";
        // 14:05:09 is 50709 seconds, and 50709 / 86400 is about 0.586909722, the fraction of a day
        // given here.
        QTest::newRow("time") << "h:mm:ss" << 0.586909722222222 << "14:05:09";
        QTest::newRow("12-hour time") << "h:mm AM/PM" << 0.586909722222222 << "2:05 下午";
        QTest::newRow("Chinese time") << "上午/下午h\"时\"mm\"分\"" << 0.375 << "上午9时00分";
        QTest::newRow("minutes after hours") << "yyyy/m/d h:mm" << 45000.75 << "2023/3/15 18:00";
        QTest::newRow("weekday") << "aaaa" << 45000.0 << "星期三";
        QTest::newRow("elapsed hours") << "[h]:mm" << 1.75 << "42:00";
        // The 1900 date system counts a 29 February 1900, so serial 60 lands on it.
        QTest::newRow("built-in date in Chinese") << "yyyy/m/d" << 60.0 << "1900/2/29";
        QTest::newRow("two decimals") << "0.00" << 1234.5 << "1234.50";
        // 60.125 is exact in binary, so this row tests the tie itself: it rounds away from zero to
        // 60.13.
        QTest::newRow("half away from zero") << "0.00" << 60.125 << "60.13";
        // 1.005 is stored slightly below 1.005. Rounding first to 15 significant digits restores
        // the tie, which then rounds up to 1.01.
        QTest::newRow("decimal rounding on 15 digits") << "0.00" << 1.005 << "1.01";
        QTest::newRow("thousands") << "#,##0" << 1234567.891 << "1,234,568";
        QTest::newRow("negative thousands") << "#,##0" << -1234.5 << "-1,235";
        QTest::newRow("percent") << "0%" << 0.256 << "26%";
        QTest::newRow("percent with a decimal") << "0.0%" << 0.256 << "25.6%";
        QTest::newRow("scientific") << "0.00E+00" << 12345.678 << "1.23E+04";
        QTest::newRow("negative section") << "0.00;(0.00)" << -5.5 << "(5.50)";
        QTest::newRow("zero section") << "0.00;-0.00;\"零\"" << 0.0 << "零";
        // -0.001 rounds to zero, and the result is shown without a minus sign.
        QTest::newRow("minus zero") << "0.00" << -0.001 << "0.00";
        QTest::newRow("optional decimals") << "0.##" << 5.0 << "5";
        QTest::newRow("no integer zero") << "#.00" << 0.5 << ".50";
        QTest::newRow("scaled thousands") << "#,##0,\"K\"" << 1234567.0 << "1,235K";
        QTest::newRow("literal prefix") << "\"No.\"000" << 42.0 << "No.042";
        QTest::newRow("digits with text between") << "000-0000" << 1234567.0 << "123-4567";
        QTest::newRow("currency tag") << "[$¥-804]#,##0.00" << 1234.5 << "¥1,234.50";
        QTest::newRow("Chinese numerals") << "[DBNum1]General" << 123.0 << "一百二十三";
        QTest::newRow("Chinese numerals with zero") << "[DBNum1]0" << 105.0 << "一百零五";
        QTest::newRow("text section") << "@" << 7.0 << "7";
        // Numbers too long for General switch to scientific notation with 15 significant digits.
        // The 13-digit number in the next row stays plain.
        QTest::newRow("General, large") << "General" << 123456789012345678.0 << "1.23456789012346E+17";
        QTest::newRow("General, 13 digits") << "General" << 1234567890123.0 << "1234567890123";
        // 0.1 + 0.2 is 0.30000000000000004 in binary; cut to 15 significant digits it shows as
        // 0.3.
        QTest::newRow("General, binary noise") << "General" << 0.1 + 0.2 << "0.3";
        QTest::newRow("General, third") << "General" << 1.0 / 3 << "0.333333333333333";
        QTest::newRow("General, tiny") << "General" << -1.5e-7 << "-0.00000015";
    }
    void formatCodes()
    {
        QFETCH(QString, code);
        QFETCH(double, value);
        QFETCH(QString, text);
        // The same id, 200, is given with each explicit code, and the tests below pass only an id
        // with an empty code.
        QCOMPARE(CellFormat::fromCode(200, code).format(value, false), text);
    }

    void builtInFormats_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("14") << 14 << 46369.0 << "2026/12/13";
        QTest::newRow("22") << 22 << 46369.5 << "2026/12/13 12:00";
        QTest::newRow("31") << 31 << 46369.0 << "2026年12月13日";
        QTest::newRow("3") << 3 << 1234.0 << "1,234";
        QTest::newRow("10") << 10 << 0.5 << "50.00%";
        QTest::newRow("49") << 49 << 7.0 << "7";
    }
    void builtInFormats()
    {
        QFETCH(int, id);
        QFETCH(double, value);
        QFETCH(QString, text);
        // With an empty code, the id alone chooses the format. 46369 is 2026-12-13 as a date, and
        // 46369.5 is noon that day.
        QCOMPARE(CellFormat::fromCode(id, QString()).format(value, false), text);
    }

    void storedTextEscapes_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("text");
        // _x000D_ is a carriage return, so it and the real line feed after it make a CRLF.
        QTest::newRow("carriage return") << "第一行_x000D_\n第二行" << "第一行\r\n第二行";
        QTest::newRow("lower-case hex") << "a_x00e9_b" << "aéb";
        // _x005F_ is an escaped underscore, so the text after it is kept literally and not decoded
        // a second time.
        QTest::newRow("escaped underscore keeps the escape's text") << "_x005F_x000D_" << "_x000D_";
        // Anything other than exactly four hex digits between _x and _ is left as written.
        QTest::newRow("not four hex digits") << "_x00G1_ _x12_" << "_x00G1_ _x12_";
        QTest::newRow("plain") << "张三_x" << "张三_x";
    }
    void storedTextEscapes()
    {
        QFETCH(QString, stored);
        QFETCH(QString, text);
        const QByteArray utf8 = stored.toUtf8();
        // storedText takes a view of UTF-8 bytes. The named QByteArray keeps those bytes alive for
        // the whole call.
        QCOMPARE(XlsxParts::storedText(std::string_view(utf8.constData(), size_t(utf8.size()))), text);
    }
};

MOJIAN_TEST(TestDisplayedValues)
#include "tst_DisplayedValues.moc"
