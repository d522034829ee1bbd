/*
 * Tests the export-size dialog by finding its child widgets through their object names and typing
 * into them as a user would. The dialog comes in two modes: Size has only the width and height
 * boxes, and FolderAndSize adds a folder box and a browse button. The tests cover the default 1150
 * × 768 size, the ratio lock that ties the two boxes, digit-only input, refusal of sizes outside
 * 1…16000, and the folder browser. A ScriptedPrompter created in a test records each message and
 * browser title the dialog shows, and supplies queued answers in place of real dialogs.
 */
#include "ScriptedPrompter.h"
#include "TestRegistry.h"
#include "output/ui/ExportSizeDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TestExportSizeDialog : public QObject {
    Q_OBJECT
private:
    // Replaces a box's whole text with real key events, so the dialog's text-change handling and
    // input validation run on each character, which setText would not do in the same way.
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        // Select-all then Delete empties the box first, so the typed text is not appended to the
        // old value.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }

private Q_SLOTS:
    // Each mode has its own title and fixed window size; the mode travels as an int so QTest can
    // hold it in a column.
    void windowsHaveTheirControls_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QSize>("size");
        QTest::newRow("size") << int(ExportSizeDialog::Mode::Size) << QStringLiteral("设置图像像素") << QSize(345, 167);
        QTest::newRow("folder") << int(ExportSizeDialog::Mode::FolderAndSize) << QStringLiteral("设置导出路径")
                                << QSize(527, 164);
    }
    void windowsHaveTheirControls()
    {
        QFETCH(int, mode);
        QFETCH(QString, title);
        QFETCH(QSize, size);
        // The dialog is built and inspected without being shown, so the size and texts checked are
        // the ones set by the constructor.
        ExportSizeDialog dialog { ExportSizeDialog::Mode(mode) };
        QCOMPARE(dialog.windowTitle(), title);
        QCOMPARE(dialog.size(), size);
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("编辑框_宽度"))->text(), QStringLiteral("1150"));
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("编辑框_高度"))->text(), QStringLiteral("768"));
        auto* lock = dialog.findChild<QCheckBox*>(QStringLiteral("选择框_长宽比例约束"));
        // The ratio lock starts ticked, which is why typing into one size box changes the other in
        // the tests below.
        QVERIFY(lock && lock->isChecked());
        QCOMPARE(lock->text(), QStringLiteral("宽高比例约束"));
        QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("按钮_确定"))->text(), QStringLiteral("确定"));
        QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("按钮_取消"))->text(), QStringLiteral("取消"));
        QStringList captions;
        for (auto* label : dialog.findChildren<QLabel*>())
            captions << label->text();
        QVERIFY(captions.contains(QStringLiteral("图像宽度")));
        QVERIFY(captions.contains(QStringLiteral("图像高度")));
        // Only FolderAndSize has the folder caption, the folder box and the "..." browse button;
        // Size mode must have none of them.
        const bool folder = ExportSizeDialog::Mode(mode) == ExportSizeDialog::Mode::FolderAndSize;
        QCOMPARE(captions.contains(QStringLiteral("导出位置")), folder);
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("编辑框1")) != nullptr, folder);
        if (folder)
            QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("按钮_选择"))->text(), QStringLiteral("..."));
    }

    // Each row gives a page in millimetres and the height expected for the default width 1150,
    // then for a typed width of 2100.
    void heightFollowsThePagesProportions_data()
    {
        QTest::addColumn<double>("widthMm");
        QTest::addColumn<double>("heightMm");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("heightAt2100");
        // Heights come from width × heightMm / widthMm rounded to the nearest pixel: A4 portrait
        // gives 1150 × 297 / 210 = 1626.4, shown as 1626, and 2100 × 297 / 210 = 2970; A4
        // landscape gives 813.1 → 813 and 1484.8 → 1485; 238 × 170 gives 821.4 → 821 and exactly
        // 1500.
        QTest::newRow("A4 portrait") << 210.0 << 297.0 << "1626" << "2970";
        QTest::newRow("A4 landscape") << 297.0 << 210.0 << "813" << "1485";
        QTest::newRow("大20开") << 238.0 << 170.0 << "821" << "1500";
    }
    void heightFollowsThePagesProportions()
    {
        QFETCH(double, widthMm);
        QFETCH(double, heightMm);
        QFETCH(QString, height);
        QFETCH(QString, heightAt2100);
        ExportSizeDialog dialog { ExportSizeDialog::Mode::FolderAndSize };
        // The page ratio is set before show(), and the height box must already reflect it when the
        // window appears.
        dialog.setPageRatio(widthMm / heightMm);
        dialog.show();
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("编辑框_宽度"))->text(), QStringLiteral("1150"));
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("编辑框_高度"))->text(), height);
        // Typing passes through empty and partial widths, yet the final height still follows the
        // page ratio rather than whatever the boxes held midway.
        type(dialog.findChild<QLineEdit*>(QStringLiteral("编辑框_宽度")), QStringLiteral("2100"));
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("编辑框_高度"))->text(), heightAt2100);
    }

    void ratioLockKeepsWidthToHeight()
    {
        ExportSizeDialog dialog { ExportSizeDialog::Mode::Size };
        dialog.show();
        auto* width = dialog.findChild<QLineEdit*>(QStringLiteral("编辑框_宽度"));
        auto* height = dialog.findChild<QLineEdit*>(QStringLiteral("编辑框_高度"));
        type(width, QStringLiteral("2300"));
        // 2300 × 768 / 1150 = 1536: the default proportion survives the width box being emptied
        // and retyped one key at a time.
        QCOMPARE(height->text(), QStringLiteral("1536"));
        type(height, QStringLiteral("384"));
        // The lock works both ways: 384 × 1150 / 768 = 575 for the width.
        QCOMPARE(width->text(), QStringLiteral("575"));
        // Unlocked, the other box keeps its value.
        dialog.findChild<QCheckBox*>(QStringLiteral("选择框_长宽比例约束"))->setChecked(false);
        type(width, QStringLiteral("1000"));
        QCOMPARE(height->text(), QStringLiteral("384"));
        // pictureSize reports the two boxes as they stand, with no ratio applied while the lock is
        // off.
        QCOMPARE(dialog.pictureSize(), QSize(1000, 384));
        // Ticked again, the proportion then in the boxes is the one kept.
        dialog.findChild<QCheckBox*>(QStringLiteral("选择框_长宽比例约束"))->setChecked(true);
        type(width, QStringLiteral("500"));
        // The proportion now is 1000 : 384, so a width of 500 gives 500 × 384 / 1000 = 192.
        QCOMPARE(height->text(), QStringLiteral("192"));
    }

    // The lock is turned off first so that the edited width cannot change the height during the
    // check.
    void sizeBoxesTakeDigitsOnly()
    {
        ExportSizeDialog dialog { ExportSizeDialog::Mode::Size };
        dialog.show();
        dialog.findChild<QCheckBox*>(QStringLiteral("选择框_长宽比例约束"))->setChecked(false);
        auto* width = dialog.findChild<QLineEdit*>(QStringLiteral("编辑框_宽度"));
        type(width, QStringLiteral("-1a2.5"));
        // The minus sign, the letter and the decimal point are each refused as they are typed,
        // leaving only the digits 1, 2 and 5.
        QCOMPARE(width->text(), QStringLiteral("125"));
    }

    // Zero and empty both give the must-be-positive message; anything above 16000 in either box
    // gives the too-large message.
    void sizesThatCannotBeMadeAreRefused_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("message");
        const QString positive = QStringLiteral("图像宽度和高度都应当大于0，请据实际设置！");
        const QString tooLarge = QStringLiteral("图像宽度和高度都不能超过16000像素，请据实际设置！");
        QTest::newRow("zero width") << QStringLiteral("0") << QStringLiteral("768") << positive;
        QTest::newRow("empty height") << QStringLiteral("1150") << QString() << positive;
        QTest::newRow("too wide") << QStringLiteral("16001") << QStringLiteral("768") << tooLarge;
        QTest::newRow("too tall") << QStringLiteral("1150") << QStringLiteral("99999") << tooLarge;
    }
    void sizesThatCannotBeMadeAreRefused()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QString, message);
        ScriptedPrompter prompter;
        ExportSizeDialog dialog { ExportSizeDialog::Mode::Size };
        // With the lock off, setting one box through setText cannot rewrite the other, so each
        // row's pair reaches the OK button unchanged.
        dialog.findChild<QCheckBox*>(QStringLiteral("选择框_长宽比例约束"))->setChecked(false);
        dialog.findChild<QLineEdit*>(QStringLiteral("编辑框_宽度"))->setText(width);
        dialog.findChild<QLineEdit*>(QStringLiteral("编辑框_高度"))->setText(height);
        // open() shows the dialog modelessly, so the test can go on to click OK; a refused size
        // leaves the result Rejected and the window still visible.
        dialog.open();
        dialog.findChild<QPushButton*>(QStringLiteral("按钮_确定"))->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.isVisible());
        // Exactly one message per refusal, and it must be the one for the failing rule.
        QCOMPARE(prompter.shown, QStringList { message });
        // 16000 is still allowed.
        prompter.clear();
        // The upper bound is inclusive: 16000 × 16000 is accepted and shows no message.
        dialog.findChild<QLineEdit*>(QStringLiteral("编辑框_宽度"))->setText(QStringLiteral("16000"));
        dialog.findChild<QLineEdit*>(QStringLiteral("编辑框_高度"))->setText(QStringLiteral("16000"));
        dialog.findChild<QPushButton*>(QStringLiteral("按钮_确定"))->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(prompter.shown.isEmpty());
    }

    // The prompter's queue holds one folder, which the first browse returns; the browser's title
    // is recorded so the test can check which prompt was used.
    void folderButtonOpensTheFolderBrowser()
    {
        ScriptedPrompter prompter;
        prompter.files.enqueue(QStringLiteral("/tmp/导出"));
        ExportSizeDialog dialog { ExportSizeDialog::Mode::FolderAndSize };
        dialog.findChild<QPushButton*>(QStringLiteral("按钮_选择"))->click();
        QCOMPARE(prompter.dialogTitles, QStringList({ QStringLiteral("选择图片导出位置") }));
        QCOMPARE(dialog.folder(), QStringLiteral("/tmp/导出"));
        // Cancelling the browser keeps the folder.
        dialog.findChild<QPushButton*>(QStringLiteral("按钮_选择"))->click();
        // The second browse has no queued folder, and the folder chosen before must remain.
        QCOMPARE(dialog.folder(), QStringLiteral("/tmp/导出"));
    }
};

// Registers the test class with the test runner; the moc include that follows is needed because
// the class is declared in this source file.
MOJIAN_TEST(TestExportSizeDialog)
#include "tst_ExportSizeDialog.moc"
