#include "ScriptedPrompter.h"
#include "DialogDriver.h"
#include "TestRegistry.h"
#include "sheet/ui/DataSourcePanel.h"
#include "sheet/ui/ImportDialog.h"
#include "sheet/ui/PlaceholderMenu.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {
QString fixture(const QString& name)
{
    return QStringLiteral(MOJIAN_FIXTURES "/") + name;
}

// The data-source frame as the main window builds it.
struct Frame {
    QWidget window;
    QRadioButton* none = new QRadioButton(QStringLiteral("无数据源"), &window);
    QRadioButton* external = new QRadioButton(QStringLiteral("外部数据"), &window);
    QPushButton* import = new QPushButton(QStringLiteral("从EXCEL导入"), &window);
    QPushButton* previous = new QPushButton(QStringLiteral("上一条"), &window);
    QPushButton* next = new QPushButton(QStringLiteral("下一条"), &window);
    Frame()
    {
        none->setObjectName(QStringLiteral("单选框_本地"));
        external->setObjectName(QStringLiteral("单选框_外部"));
        import->setObjectName(QStringLiteral("按钮_导入EXCLE"));
        previous->setObjectName(QStringLiteral("按钮_上一条"));
        next->setObjectName(QStringLiteral("按钮_下一条"));
        none->setChecked(true);
    }
};
} // namespace

class TestDataSourcePanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void importSelectsExternalAndFirstRow()
    {
        ScriptedPrompter prompter;
        Frame frame;
        DataSourcePanel panel(&frame.window);
        QSignalSpy changed(&panel, &DataSourcePanel::contentsChanged);
        QVERIFY(panel.importWorkbook(fixture(QStringLiteral("header3.xls")), 3));
        QCOMPARE(prompter.shown, QStringList { QStringLiteral("EXCEL导入完成") });
        QVERIFY(frame.external->isChecked());
        QVERIFY(!frame.none->isChecked());
        QCOMPARE(panel.sheet().source(), DataSheet::Source::External);
        QCOMPARE(panel.sheet().sheetRowNumber(panel.sheet().currentRow()), 4);
        QCOMPARE(panel.resolveCurrent(QStringLiteral("{姓名}：{编号}")), QStringLiteral("赵一：NO.001"));
        QVERIFY(changed.count() >= 1);

        changed.clear();
        frame.none->click();
        QCOMPARE(panel.sheet().source(), DataSheet::Source::None);
        QCOMPARE(panel.resolveCurrent(QStringLiteral("{姓名}")), QStringLiteral("{姓名}"));
        QCOMPARE(changed.count(), 1);
    }

    void navigationMessagesAtTheEnds()
    {
        ScriptedPrompter prompter;
        Frame frame;
        DataSourcePanel panel(&frame.window);
        QVERIFY(panel.importWorkbook(fixture(QStringLiteral("one_row.xlsx")), 1));
        prompter.clear();
        QSignalSpy moved(&panel, &DataSourcePanel::currentRowChanged);
        frame.previous->click();
        frame.next->click();
        QCOMPARE(
            prompter.shown, (QStringList { QStringLiteral("已到最前面一条数据"), QStringLiteral("已到最后一条数据") }));
        QCOMPARE(panel.sheet().currentRow(), 0);
        QCOMPARE(moved.count(), 0);

        QVERIFY(panel.importWorkbook(fixture(QStringLiteral("header3.xlsx")), 3));
        prompter.clear();
        moved.clear();
        frame.next->click();
        frame.next->click();
        QCOMPARE(moved.count(), 2);
        QCOMPARE(panel.resolveCurrent(QStringLiteral("{#1}")), QStringLiteral("孙三"));
        frame.next->click();
        QCOMPARE(prompter.shown, QStringList { QStringLiteral("已到最后一条数据") });
        frame.previous->click();
        QCOMPARE(panel.resolveCurrent(QStringLiteral("{#1}")), QStringLiteral("钱二"));
    }

    void failedImportKeepsTheSheet_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("headerRow");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no data below the header") << "basic.xlsx" << 5 << "没有获取到有效的EXCEL数据值";
        QTest::newRow("zip bomb") << "bomb.xlsx" << 1 << "";
        QTest::newRow("password") << "password.xlsx" << 1 << "";
        QTest::newRow("truncated") << "truncated.xls" << 1 << "";
        QTest::newRow("negative header row") << "basic.xlsx" << -1 << "";
    }
    void failedImportKeepsTheSheet()
    {
        QFETCH(QString, file);
        QFETCH(int, headerRow);
        QFETCH(QString, shown);
        ScriptedPrompter prompter;
        Frame frame;
        DataSourcePanel panel(&frame.window);
        QVERIFY(panel.importWorkbook(fixture(QStringLiteral("header3.xlsx")), 3));
        frame.next->click();
        prompter.clear();
        QSignalSpy changed(&panel, &DataSourcePanel::sheetChanged);
        QVERIFY(!panel.importWorkbook(fixture(file), headerRow));
        QCOMPARE(prompter.shown.size(), 1);
        if (!shown.isEmpty())
            QCOMPARE(prompter.last(), shown);
        QVERIFY(prompter.last() != QStringLiteral("EXCEL导入完成"));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(panel.sheet().file(), fixture(QStringLiteral("header3.xlsx")));
        QCOMPARE(panel.sheet().currentRow(), 1);
        QCOMPARE(panel.sheet().rowCount(), 3);
    }

    void importButtonRunsTheWindow()
    {
        ScriptedPrompter prompter;
        Frame frame;
        DataSourcePanel panel(&frame.window);
        frame.next->click();
        QCOMPARE(prompter.shown.size(), 1); // nothing to move through yet
        prompter.clear();
        prompter.files.enqueue(fixture(QStringLiteral("basic.xls")));
        QString prefilled;
        {
            whenDialogOpens(ImportDialog, [&](ImportDialog* dialog) {
                dialog->findChild<QPushButton*>(QStringLiteral("按钮_选择"))->click();
                dialog->findChild<QLineEdit*>(QStringLiteral("编辑框_行号"))->setText(QStringLiteral("1"));
                dialog->findChild<QPushButton*>(QStringLiteral("按钮_确定"))->click();
            });
            frame.import->click();
        }
        QCOMPARE(prompter.shown, QStringList { QStringLiteral("EXCEL导入完成") });
        QCOMPARE(panel.sheet().value(0, 0), QStringLiteral("张三"));

        // Opened again, the window shows the file and header row in use.
        {
            whenDialogOpens(ImportDialog, [&](ImportDialog* dialog) {
                prefilled = dialog->path() + QLatin1Char('|') + QString::number(dialog->headerRow());
                dialog->reject();
            });
            frame.import->click();
        }
        QCOMPARE(prefilled, fixture(QStringLiteral("basic.xls")) + QStringLiteral("|1"));
    }

    void placeholderMenuInsertsColumns()
    {
        ScriptedPrompter prompter;
        Frame frame;
        DataSourcePanel panel(&frame.window);
        QPlainTextEdit box;
        PlaceholderMenu* helper = PlaceholderMenu::attach(&box, [&panel] { return panel.sheet().columnNames(); });
        QVERIFY(box.toolTip().contains(QStringLiteral("{列名}")));

        std::unique_ptr<QMenu> before(helper->columnMenu(nullptr));
        QCOMPARE(before->actions().size(), 1);
        QVERIFY(!before->actions().first()->isEnabled());

        QVERIFY(panel.importWorkbook(fixture(QStringLiteral("header3.xlsx")), 3));
        std::unique_ptr<QMenu> menu(helper->columnMenu(nullptr));
        QCOMPARE(menu->title(), QStringLiteral("插入EXCEL列"));
        QCOMPARE(menu->actions().size(), 3);
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("EXCEL列 a：姓名"));
        box.setPlainText(QStringLiteral("兹证明同学"));
        QTextCursor cursor = box.textCursor();
        cursor.setPosition(3);
        box.setTextCursor(cursor);
        menu->actions().at(0)->trigger();
        menu->actions().at(1)->trigger(); // column "b" has no name: inserted by position
        QCOMPARE(box.toPlainText(), QStringLiteral("兹证明{姓名}{#2}同学"));
        QCOMPARE(panel.resolveCurrent(box.toPlainText()), QStringLiteral("兹证明赵一同学"));

        QLineEdit line;
        PlaceholderMenu* lineHelper = PlaceholderMenu::attach(&line, [&panel] { return panel.sheet().columnNames(); });
        std::unique_ptr<QMenu> lineMenu(lineHelper->columnMenu(nullptr));
        lineMenu->actions().at(2)->trigger();
        QCOMPARE(line.text(), QStringLiteral("{编号}"));
    }
};

MOJIAN_TEST(TestDataSourcePanel)
#include "tst_DataSourcePanel.moc"
