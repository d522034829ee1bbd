/*
 * Checks ImportDialog's layout and the checks it makes before accepting. The layout test finds
 * each control by object name and holds it against the designed rectangle, letting labels widen to
 * fit their captions and later controls move right. The other tests let a ScriptedPrompter record
 * the messages shown and hand out queued file choices. They click the confirm button through each
 * failing check in turn, ending with an accepted dialog whose headerRow is read back.
 */
#include "ScriptedPrompter.h"
#include "TestRegistry.h"
#include "sheet/ui/ImportDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TestImportDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void controlsSitWhereTheyBelong_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        // Each row holds the object name, the expected caption (empty for edits) and the designed
        // rectangle.
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("标签1") << "标签1"
                               << "选择EXCEL" << QRect(16, 8, 56, 24);
        QTest::newRow("编辑框_EXCEL路径") << "编辑框_EXCEL路径"
                                          << "" << QRect(72, 8, 416, 24);
        QTest::newRow("按钮_选择") << "按钮_选择"
                                   << "选择" << QRect(496, 8, 40, 24);
        QTest::newRow("标签2") << "标签2"
                               << "所选EXCEL表格列名所在行号" << QRect(16, 40, 152, 16);
        QTest::newRow("编辑框_行号") << "编辑框_行号"
                                     << "" << QRect(175, 36, 88, 24);
        QTest::newRow("标签3") << "标签3"
                               << "（EXCEL表格列名所对应的左侧数字序号）" << QRect(272, 40, 264, 24);
        QTest::newRow("按钮_确定") << "按钮_确定"
                                   << "确定" << QRect(208, 80, 56, 24);
    }
    // The design's places, with the labels widened to their whole captions in the font in use
    // (Linux's CJK fonts are wider than the design's) and what follows them moved along.
    void controlsSitWhereTheyBelong()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QRect, geometry);
        ImportDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("导入EXCEL"));
        QCOMPARE(dialog.height(), 142);
        QVERIFY(dialog.width() >= 552);
        QWidget* w = dialog.findChild<QWidget*>(name);
        QVERIFY(w);
        const QRect g = w->geometry();
        // The left edge may only move right, the top may only move up and the bottom only down, so
        // a control can grow or shift along its row but never lose its designed height.
        QVERIFY(g.left() >= geometry.left() && g.top() <= geometry.top() && g.bottom() >= geometry.bottom());
        QVERIFY(dialog.rect().contains(g));
        // No direct child may overlap the control under test, which catches widened labels pushing
        // into their neighbours.
        for (QWidget* other : dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            QVERIFY2(other == w || !other->geometry().intersects(g), qPrintable(other->objectName()));
        if (auto* label = qobject_cast<QLabel*>(w)) {
            QCOMPARE(label->text(), caption);
            QVERIFY(g.width() >= label->fontMetrics().horizontalAdvance(caption));
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            QCOMPARE(button->text(), caption);
            // Buttons must keep their designed rectangle exactly, unlike labels and edits.
            QCOMPARE(g, geometry);
        } else {
            QVERIFY(qobject_cast<QLineEdit*>(w));
            // Edits only have to stay at least 60 pixels wide after the labels before them have
            // grown.
            QVERIFY(g.width() >= 60);
        }
    }

    void checksInOrder()
    {
        ScriptedPrompter prompter;
        ImportDialog dialog;
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("按钮_确定"));
        auto* row = dialog.findChild<QLineEdit*>(QStringLiteral("编辑框_行号"));
        ok->click();
        QCOMPARE(prompter.shown, QStringList { QStringLiteral("请选择需要导入的EXCEL表格！") });
        // With no file chosen, confirming only shows the message and leaves the dialog unaccepted.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));

        prompter.clear();
        // Returned by the prompter when the choose button below asks for a file.
        prompter.files.enqueue(QStringLiteral("/data/名单 2026.xlsx"));
        dialog.findChild<QPushButton*>(QStringLiteral("按钮_选择"))->click();
        // Workbooks and text sheets in one list first; the spreadsheet's own filter still offered.
        QCOMPARE(prompter.filters,
            QStringList { QStringLiteral("EXCEL表格或CSV文件(*.xls;*.xlsx;*.csv;*.txt)|*.xls;*.xlsx;*.csv;*.txt|"
                                         "EXCEL表格文件(*.xls;*.xlsx)|*.xls;*.xlsx|CSV文本文件(*.csv;*.txt)|*.csv;*.txt") });
        // The chosen path appears in a read-only edit, so it can be changed only through the
        // choose button.
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("编辑框_EXCEL路径"))->text(),
            QStringLiteral("/data/名单 2026.xlsx"));
        QVERIFY(dialog.findChild<QLineEdit*>(QStringLiteral("编辑框_EXCEL路径"))->isReadOnly());
        ok->click();
        QCOMPARE(prompter.shown, QStringList { QStringLiteral("请填写EXCEL表格列号所在行号！") });

        // Cancelling the file dialog keeps the earlier path.
        dialog.findChild<QPushButton*>(QStringLiteral("按钮_选择"))->click();
        // The one queued path was used up above, so this choice returns nothing and the earlier
        // path stays.
        QCOMPARE(dialog.path(), QStringLiteral("/data/名单 2026.xlsx"));

        prompter.clear();
        // The edit accepts only digits and a minus sign, so typing "a3" leaves "3".
        QTest::keyClicks(row, QStringLiteral("a3")); // only digits and a minus sign get in
        QCOMPARE(row->text(), QStringLiteral("3"));
        ok->click();
        QVERIFY(prompter.shown.isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.headerRow(), 3);
    }

    void headerRowOfZeroIsClearedOnFocusLoss()
    {
        ScriptedPrompter prompter;
        ImportDialog dialog;
        dialog.show();
        // Focus moves below only once the window is active, so the test waits for that first.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.setPath(QStringLiteral("/data/a.xls"));
        auto* row = dialog.findChild<QLineEdit*>(QStringLiteral("编辑框_行号"));
        row->setFocus();
        // A zero is accepted while typing and is only cleared once focus leaves the edit.
        QTest::keyClicks(row, QStringLiteral("0"));
        QCOMPARE(row->text(), QStringLiteral("0"));
        dialog.findChild<QPushButton*>(QStringLiteral("按钮_确定"))->setFocus();
        // QTRY_COMPARE keeps retrying, because the focus change is delivered through the event
        // loop.
        QTRY_COMPARE(row->text(), QString());
        dialog.findChild<QPushButton*>(QStringLiteral("按钮_确定"))->click();
        QCOMPARE(prompter.shown, QStringList { QStringLiteral("请填写EXCEL表格列号所在行号！") });
        // After the failed check the dialog stays open, so the row can be filled in again.
        QVERIFY(dialog.isVisible());
    }
};

MOJIAN_TEST(TestImportDialog)
#include "tst_ImportDialog.moc"
