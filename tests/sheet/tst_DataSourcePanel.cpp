/*
 * Drives a DataSourcePanel through the radio buttons and push buttons of a window like the main
 * window's, and checks what each action leaves behind: the chosen source, the current row, the
 * messages the ScriptedPrompter records, and the signals the panel emits. Every test builds a
 * Frame first and gives the panel only the frame's window, so the panel must reach the buttons it
 * reacts to through that window. Imports go through importWorkbook with a file and a one-based
 * header row. resolveCurrent then fills {name}, {#n} and {name:format} placeholders from the
 * current row. The last tests open the import dialog from its button and attach placeholder menus
 * to text boxes.
 */
#include "SheetFixtures.h"
#include "ScriptedPrompter.h"
#include "DialogDriver.h"
#include "TestRegistry.h"
#include "sheet/ui/DataSourcePanel.h"
#include "sheet/ui/ImportDialog.h"
#include "sheet/ui/PlaceholderMenu.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// The data-source frame as the main window builds it.
struct Frame {
    // Declared first on purpose: members are initialised in declaration order, so the window
    // exists before the buttons below are parented to it, and deleting it deletes them too.
    QWidget window;
    QRadioButton* none = new QRadioButton(QStringLiteral("无数据源"), &window);
    QRadioButton* external = new QRadioButton(QStringLiteral("外部数据"), &window);
    QPushButton* import = new QPushButton(QStringLiteral("从EXCEL导入"), &window);
    QPushButton* previous = new QPushButton(QStringLiteral("上一条"), &window);
    QPushButton* next = new QPushButton(QStringLiteral("下一条"), &window);
    Frame()
    {
        // These object names match the ones the main window's controls carry. The captions above
        // are not what the tests rely on.
        none->setObjectName(QStringLiteral("单选框_本地"));
        external->setObjectName(QStringLiteral("单选框_外部"));
        import->setObjectName(QStringLiteral("按钮_导入EXCLE"));
        previous->setObjectName(QStringLiteral("按钮_上一条"));
        next->setObjectName(QStringLiteral("按钮_下一条"));
        // The frame starts on "no data source", so the switch to external data after an import can
        // be observed.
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
        // With the column names in row 3, the first data row is sheet row 4. The sheetRowNumber
        // check below confirms it.
        QVERIFY(panel.importWorkbook(fixture(QStringLiteral("header3.xls")), 3));
        QCOMPARE(prompter.shown, QStringList { QStringLiteral("EXCEL导入完成") });
        QVERIFY(frame.external->isChecked());
        QVERIFY(!frame.none->isChecked());
        QCOMPARE(panel.sheet().source(), DataSheet::Source::External);
        QCOMPARE(panel.sheet().sheetRowNumber(panel.sheet().currentRow()), 4);
        // Each placeholder is replaced by that column's value in the current row. Text outside the
        // braces, here the full-width colon, is kept.
        QCOMPARE(panel.resolveCurrent(QStringLiteral("{姓名}：{编号}")), QStringLiteral("赵一：NO.001"));
        // The check is at least one rather than exactly one, so only that the import reports a
        // change is pinned down.
        QVERIFY(changed.count() >= 1);

        changed.clear();
        // Choosing "no data source" after an import sets the source back to None. From then on
        // placeholders come back untouched, and contentsChanged fires exactly once.
        frame.none->click();
        QCOMPARE(panel.sheet().source(), DataSheet::Source::None);
        QCOMPARE(panel.resolveCurrent(QStringLiteral("{姓名}")), QStringLiteral("{姓名}"));
        QCOMPARE(changed.count(), 1);
    }

    // A text sheet's state line says what the file was read as: "Unicode 文本" (UTF-16LE with its
    // mark, tabs between cells) as written by a spreadsheet program, and GBK.
    void theStateLineNamesATextSheetsEncoding_data()
    {
        // The encoding is a name given to QStringEncoder, the mark is raw bytes written before the
        // text, and shown is the expected state line.
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QByteArray>("mark");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Unicode text") << QStringLiteral("UTF-16LE") << QByteArray("\xFF\xFE")
                                      << QStringLiteral("名单.txt（Unicode UTF-16LE编码）　第 1 / 2 条");
        // GB18030 is written with no mark at all, yet the state line is expected to call it GBK.
        QTest::newRow("GBK") << QStringLiteral("GB18030") << QByteArray() << QStringLiteral("名单.txt（GBK编码）　第 1 / 2 条");
    }
    void theStateLineNamesATextSheetsEncoding()
    {
        QFETCH(QString, encoding);
        QFETCH(QByteArray, mark);
        QFETCH(QString, shown);
        ScriptedPrompter prompter;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("名单.txt"));
        QFile out(file);
        // QStringEncoder's constructor by name takes a C string. Both names here are plain ASCII,
        // so toLatin1 loses nothing.
        QStringEncoder encoder(encoding.toLatin1().constData());
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The encoder is built without the write-BOM flag, so the mark, where there is one, has to
        // be prepended by hand.
        out.write(mark + QByteArray(encoder.encode(QStringLiteral("姓名\t编号\r\n张三\t1\r\n李四\t2\r\n"))));
        out.close();
        Frame frame;
        // The panel is given only the window, so this label must sit under that window with this
        // object name for its text to change.
        auto* state = new QLabel(&frame.window);
        state->setObjectName(QStringLiteral("标签_数据源状态"));
        DataSourcePanel panel(&frame.window);
        QVERIFY(panel.importWorkbook(file, 1));
        QCOMPARE(panel.resolveCurrent(QStringLiteral("{姓名}：{编号}")), QStringLiteral("张三：1"));
        // The expected line is the file name, the encoding in full-width brackets, an ideographic
        // space, then the current row out of the total: 1 / 2 for two data rows.
        QCOMPARE(state->text(), shown);
    }

    void navigationMessagesAtTheEnds()
    {
        ScriptedPrompter prompter;
        Frame frame;
        DataSourcePanel panel(&frame.window);
        QVERIFY(panel.importWorkbook(fixture(QStringLiteral("one_row.xlsx")), 1));
        // Drops the completion message of the import, so only the navigation messages are
        // compared.
        prompter.clear();
        QSignalSpy moved(&panel, &DataSourcePanel::currentRowChanged);
        // With a single row, both buttons hit an end. Each shows its message, the row stays 0, and
        // currentRowChanged is never emitted.
        frame.previous->click();
        frame.next->click();
        QCOMPARE(
            prompter.shown, (QStringList { QStringLiteral("已到最前面一条数据"), QStringLiteral("已到最后一条数据") }));
        QCOMPARE(panel.sheet().currentRow(), 0);
        QCOMPARE(moved.count(), 0);

        // With header row 3 this workbook gives three data rows. Two clicks of next reach the last
        // one, and a third only reports the end.
        QVERIFY(panel.importWorkbook(fixture(QStringLiteral("header3.xlsx")), 3));
        prompter.clear();
        moved.clear();
        frame.next->click();
        frame.next->click();
        QCOMPARE(moved.count(), 2);
        // {#1} names the first column by its one-based position rather than by name.
        QCOMPARE(panel.resolveCurrent(QStringLiteral("{#1}")), QStringLiteral("孙三"));
        frame.next->click();
        QCOMPARE(prompter.shown, QStringList { QStringLiteral("已到最后一条数据") });
        frame.previous->click();
        QCOMPARE(panel.resolveCurrent(QStringLiteral("{#1}")), QStringLiteral("钱二"));
    }

    void failedImportLeavesNoSheet_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("headerRow");
        QTest::addColumn<QByteArray>("readerFault");
        QTest::addColumn<QString>("shown");
        // Header row 5 of basic.xlsx leaves no rows below it to import.
        QTest::newRow("no data below the header") << "basic.xlsx" << 5 << QByteArray() << "没有获取到有效的EXCEL数据值";
        QTest::newRow("zip bomb") << "bomb.xlsx" << 1 << QByteArray()
                                  << "EXCEL表格的内容异常庞大（解压后超出安全上限），已停止导入。";
        QTest::newRow("password") << "password.xlsx" << 1 << QByteArray()
                                  << "EXCEL表格设有打开密码，无法读取。请在EXCEL中取消密码后再导入。";
        QTest::newRow("truncated") << "truncated.xls" << 1 << QByteArray()
                                   << "EXCEL表格已损坏或不完整，无法读取。请在EXCEL中打开并另存后再导入。";
        // A header row below 1 is refused with its own message, not read as a workbook.
        QTest::newRow("negative header row") << "basic.xlsx" << -1 << QByteArray()
                                             << "EXCEL表格列名所在行号必须是大于0的整数！";
        // The reader process dying mid-way, as it does on a workbook that crashes its library.
        QTest::newRow("reader crashes") << "basic.xls" << 1 << QByteArray("crash")
                                        << "读取EXCEL表格时读取程序意外终止，文件可能已损坏。程序和已有数据未受影响，"
                                           "请在EXCEL中打开并另存后再导入。";
    }
    void failedImportLeavesNoSheet()
    {
        QFETCH(QString, file);
        QFETCH(int, headerRow);
        QFETCH(QByteArray, readerFault);
        QFETCH(QString, shown);
        ScriptedPrompter prompter;
        Frame frame;
        DataSourcePanel panel(&frame.window);
        // A loaded sheet, moved off its first row, comes first. The checks below then show that
        // the failing import clears it instead of keeping it.
        QVERIFY(panel.importWorkbook(fixture(QStringLiteral("header3.xlsx")), 3));
        frame.next->click();
        prompter.clear();
        QSignalSpy changed(&panel, &DataSourcePanel::sheetChanged);
        // The variable is set only for the crash case, and it is unset straight after the import
        // whatever the outcome, so it cannot reach later rows or tests.
        if (!readerFault.isEmpty())
            qputenv("MOJIAN_SHEET_READER_FAULT", readerFault);
        const bool imported = panel.importWorkbook(fixture(file), headerRow);
        qunsetenv("MOJIAN_SHEET_READER_FAULT");
        QVERIFY(!imported);
        QCOMPARE(prompter.shown, QStringList { shown });
        // A new import replaces the old sheet even when it fails: no earlier list stays in
        // charge unseen, and "无数据源" is chosen.
        QCOMPARE(changed.count(), 1);
        // After the failure the sheet is empty and the source is None, even though a valid sheet
        // was loaded before.
        QVERIFY(panel.sheet().isEmpty());
        QCOMPARE(panel.sheet().source(), DataSheet::Source::None);
    }

    void importButtonRunsTheWindow()
    {
        ScriptedPrompter prompter;
        Frame frame;
        DataSourcePanel panel(&frame.window);
        // Before any import, next only reports that there is no data and moves nothing.
        frame.next->click();
        // Nothing to move through yet.
        QCOMPARE(prompter.shown, QStringList { QStringLiteral("当前没有EXCEL数据，请先从EXCEL导入。") });
        prompter.clear();
        // The queued path is what the prompter returns when the dialog's choose button asks for a
        // file.
        prompter.files.enqueue(fixture(QStringLiteral("basic.xls")));
        QString prefilled;
        {
            // Each block pairs one handler with one click of the import button. This handler picks
            // the file, enters header row 1 and confirms, so the checks after the block see the
            // finished import.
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
                // Records the path and header row the reopened dialog was filled with, then
                // rejects it, so nothing is imported a second time.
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
        // The callback is asked for the column names each time a menu is built, so a menu built
        // after an import lists that import's columns.
        PlaceholderMenu* helper = PlaceholderMenu::attach(&box, [&panel] { return panel.sheet().columnNames(); });
        QVERIFY(box.toolTip().contains(QStringLiteral("{列名}")));

        std::unique_ptr<QMenu> before(helper->columnMenu(nullptr));
        // With no sheet loaded, the menu still has one entry, disabled, rather than none.
        QCOMPARE(before->actions().size(), 1);
        QVERIFY(!before->actions().first()->isEnabled());

        QVERIFY(panel.importWorkbook(fixture(QStringLiteral("header3.xlsx")), 3));
        std::unique_ptr<QMenu> menu(helper->columnMenu(nullptr));
        QCOMPARE(menu->title(), QStringLiteral("插入EXCEL列"));
        QCOMPARE(menu->actions().size(), 3);
        // Entries are labelled by column letter and column name.
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("EXCEL列 a：姓名"));
        box.setPlainText(QStringLiteral("兹证明同学"));
        QTextCursor cursor = box.textCursor();
        // Position 3 falls after the first three characters, so both insertions go between the
        // first three characters and the last two.
        cursor.setPosition(3);
        box.setTextCursor(cursor);
        menu->actions().at(0)->trigger();
        // Column b is also empty in the current row, so {#2} resolves to nothing in the check
        // below.
        menu->actions().at(1)->trigger(); // column "b" has no name: inserted by position
        QCOMPARE(box.toPlainText(), QStringLiteral("兹证明{姓名}{#2}同学"));
        QCOMPARE(panel.resolveCurrent(box.toPlainText()), QStringLiteral("兹证明赵一同学"));

        QLineEdit line;
        PlaceholderMenu* lineHelper = PlaceholderMenu::attach(&line, [&panel] { return panel.sheet().columnNames(); });
        std::unique_ptr<QMenu> lineMenu(lineHelper->columnMenu(nullptr));
        // The third entry is the third column, and it is inserted into a single-line edit the same
        // way it is into the text box.
        lineMenu->actions().at(2)->trigger();
        QCOMPARE(line.text(), QStringLiteral("{编号}"));

        // With a format: the numbering first, then each column with its formats.
        std::unique_ptr<QMenu> formats(lineHelper->formatMenu(nullptr));
        QVERIFY(formats->toolTip().contains(QStringLiteral("{日期:大写}")));
        const QList<QAction*> groups = formats->actions();
        // Four groups: the numbering first, then one for each of the three columns.
        QCOMPARE(groups.size(), 4);
        // Looks through the group's submenu for the action whose data is the placeholder to
        // insert, triggers it, and returns true. The comma operator lets the trigger and the
        // return share one statement.
        auto choose = [](QAction* group, const QString& inserted) {
            for (QAction* a : group->menu()->actions())
                if (a->data().toString() == inserted)
                    return a->trigger(), true;
            return false;
        };
        line.clear();
        QVERIFY(choose(groups.at(0), QStringLiteral("{序号:RY-2025-000}")));
        QVERIFY(choose(groups.at(3), QStringLiteral("{编号:中文}")));
        QVERIFY(choose(groups.at(1), QStringLiteral("{姓名:大写}")));
        QCOMPARE(line.text(), QStringLiteral("{序号:RY-2025-000}{编号:中文}{姓名:大写}"));
        // The numbering counts from 1 for the current row and keeps the pattern's width: the three
        // zeros become 001.
        QCOMPARE(panel.resolveCurrent(QStringLiteral("{序号:RY-2025-000}")), QStringLiteral("RY-2025-001"));
    }
};

MOJIAN_TEST(TestDataSourcePanel)
#include "tst_DataSourcePanel.moc"
