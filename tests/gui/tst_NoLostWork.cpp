#include "../output/OutputTestSupport.h"
#include "MainFixture.h"
#include "TestRegistry.h"
#include "app/EditorPanel.h"
#include "output/ui/CalibrationWindow.h"
#include "sheet/ui/DataSourcePanel.h"
#include "widgets/PictureButton.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

// Esc is a way out that never throws work away: it closes what is open first, and leaves the
// program only after asking when a workbook or undo steps would go with it. Closing a panel or
// the calibration window asks about edits that were not saved.
class TestNoLostWork : public QObject {
    Q_OBJECT

    static void escape(QWidget* window) { QTest::keyClick(window, Qt::Key_Escape); }

private Q_SLOTS:
    void escapeClosesWhatIsOpenThenAsks()
    {
        MainFixture f;
        QVERIFY(!f.addTemplate().isEmpty());
        QVERIFY(f.open());
        f.selectRow(0);
        const QString ask = QStringLiteral("确定要退出程序么？");
        const QString unsaved = QStringLiteral("当前修改尚未保存，是否保存？");
        auto* grid = f.find<QTableWidget>(QStringLiteral("高级表格_其他文本组列表"));
        grid->setCurrentCell(0, 0);
        f.click(QStringLiteral("超级按钮_编辑其他文本"));
        auto* panel = f.find<EditorPanel>(QStringLiteral("外形框_其他文本属性编辑"));
        QVERIFY(panel->isVisible());
        auto* name = panel->findChild<QLineEdit*>(QStringLiteral("编辑框_其他文本名称"));
        name->setText(QStringLiteral("落款"));

        // Esc meets the panel first: its edits are asked about, 取消 keeps it open.
        f.prompter.clear();
        escape(f.window.get());
        QCOMPARE(f.prompter.shown, QStringList { unsaved });
        QVERIFY(panel->isVisible() && f.window->isVisible());
        // 不保存 closes it and keeps the stored row.
        f.prompter.saveChoices << Prompter::SaveChoice::Discard;
        escape(f.window.get());
        QVERIFY(!panel->isVisible());
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("姓名"));

        // The panel's ✕ asks the same; 保存 writes the edit (an undo step) and closes it.
        f.click(QStringLiteral("超级按钮_编辑其他文本"));
        name->setText(QStringLiteral("落款"));
        f.prompter.clear();
        f.prompter.saveChoices << Prompter::SaveChoice::Cancel;
        QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
        QCOMPARE(f.prompter.shown, QStringList { unsaved });
        QVERIFY(panel->isVisible());
        f.prompter.saveChoices << Prompter::SaveChoice::Save;
        QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
        QVERIFY(!panel->isVisible());
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("落款"));
        // Closed without edits, nothing is asked.
        f.click(QStringLiteral("超级按钮_编辑其他文本"));
        f.prompter.clear();
        QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
        QVERIFY(!panel->isVisible());
        QVERIFY(f.prompter.shown.isEmpty());

        // Then the board's selection.
        f.click(QStringLiteral("超级按钮_预览"));
        const QString id = grid->item(0, 0)->text();
        f.board()->select(ItemKind::PositionedText, id, DesignBoard::Grips::None);
        QVERIFY(f.board()->selection());
        escape(f.window.get());
        QVERIFY(!f.board()->selection());
        QVERIFY(f.prompter.shown.isEmpty());

        // Then the program, asked because the edit can be undone: 否 keeps it.
        escape(f.window.get());
        QCOMPARE(f.prompter.shown, QStringList { ask });
        QVERIFY(f.window->isVisible());
        f.prompter.answers << true;
        escape(f.window.get());
        QVERIFY(!f.window->isVisible());
    }

    // Only a loaded workbook is at stake; with nothing to lose Esc leaves at once.
    void aLoadedWorkbookIsAskedAbout_data()
    {
        QTest::addColumn<bool>("workbook");
        QTest::newRow("workbook") << true;
        QTest::newRow("nothing") << false;
    }
    void aLoadedWorkbookIsAskedAbout()
    {
        QFETCH(bool, workbook);
        MainFixture f;
        QVERIFY(!f.addTemplate().isEmpty());
        QVERIFY(f.open());
        f.selectRow(0);
        QTemporaryDir lists;
        if (workbook) {
            QFile csv(lists.filePath(QStringLiteral("名单.csv")));
            QVERIFY(csv.open(QIODevice::WriteOnly));
            csv.write(QStringLiteral("姓名\n张三\n").toUtf8());
            csv.close();
            QVERIFY(f.controllers->dataSource()->importWorkbook(csv.fileName(), 1));
        }
        f.prompter.clear();
        escape(f.window.get());
        QCOMPARE(f.prompter.shown, workbook ? QStringList { QStringLiteral("确定要退出程序么？") } : QStringList());
        QCOMPARE(f.window->isVisible(), workbook);
    }

    // 关闭, Esc and the close box of "打印校准" ask about values that were not saved.
    void calibrationAsksBeforeItsEditsAreLost()
    {
        TempProgramFolder folder;
        ScriptedPrompter prompter;
        OutputTest::TestSource source;
        CalibrationWindow window(source);
        window.findChild<QComboBox*>(QStringLiteral("组合框_打印机"))->setCurrentText(QStringLiteral("打印到文件/PDF"));
        window.show();
        auto* close = window.findChild<QPushButton*>(QStringLiteral("按钮_关闭"));
        close->click(); // nothing changed: closes without a word
        QVERIFY(!window.isVisible());
        QVERIFY(prompter.shown.isEmpty());

        window.show();
        window.findChild<QDoubleSpinBox*>(QStringLiteral("编辑框_横向偏移"))->setValue(1.5);
        close->click();
        QCOMPARE(prompter.shown, QStringList { QStringLiteral("当前修改尚未保存，是否保存？") });
        QVERIFY(window.isVisible());
        prompter.saveChoices << Prompter::SaveChoice::Save;
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        QCOMPARE(PrintCalibration::load(QStringLiteral("打印到文件/PDF")).offsetXMm, 1.5);
    }
};

MOJIAN_TEST(TestNoLostWork)
#include "tst_NoLostWork.moc"
