#include "TestRegistry.h"
#include "sheet/ContentLink.h"
#include "sheet/DataSheet.h"

#include <QTest>

class TestContentLink : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Result<DataSheet> sheet = DataSheet::import(QStringLiteral(MOJIAN_FIXTURES "/basic.xlsx"), 1);
        QVERIFY2(sheet.ok(), qPrintable(sheet.error()));
        m_sheet = std::move(sheet.value());
    }

    // Row 0 of basic.xlsx: 姓名 张三, 身份证号 110101199003071234, 日期 2026-12-13, 备注 empty; 12 columns.
    void placeholders_data()
    {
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
        QTest::newRow("stray brace before a placeholder") << "{姓{姓名}"
                                                          << "{姓张三";
    }
    void placeholders()
    {
        QFETCH(QString, content);
        QFETCH(QString, shown);
        QCOMPARE(m_sheet.resolve(content, 0), shown);
    }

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
            const QString p = ContentLink::placeholderFor(names, c);
            QCOMPARE(ContentLink::columnFor(p.mid(1, p.size() - 2), names), c);
        }
    }

private:
    DataSheet m_sheet;
};

MOJIAN_TEST(TestContentLink)
#include "tst_ContentLink.moc"
