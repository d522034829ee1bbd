/*
 * Attaches the editing behaviour to the real main window instead of the fixture's window and
 * checks that selecting a template, adding items, editing them in their panels and saving all work
 * there. Each panel's form must lie inside the panel and below a 28 pixel title row. One test adds
 * a text item of each kind and then renames it through its panel. The other adds a picture and a
 * QR item and checks that every nested child of their panels fits inside the panel.
 */
#include "EditingFixture.h"
#include "TestRegistry.h"
#include "app/EditorPanel.h"
#include "app/MainWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>

// The editing behaviour attached to the real main window: every control is found by its name,
// and the editor panels open where the window places them.
class TestMainWindowAttach : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void attachesToEveryControlOfTheMainWindow()
    {
        EditingFixture f;
        QVERIFY(f.opened);
        const QString templateId = f.storeTemplate(QStringLiteral("荣誉证书"), 297, 210);
        MainWindow window;
        // From here on any warning matching "missing" fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("missing")));
        // Parented to the window, so it is deleted along with it.
        auto* editing = new TemplateEditing(&window, f.store);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto* list = window.findChild<QListWidget*>(QStringLiteral("列表框1"));
        QCOMPARE(list->count(), 1);
        // Selecting the only template makes it current and fills the paper width from the stored
        // width of 297.
        list->setCurrentRow(0);
        QCOMPARE(editing->currentTemplateId(), templateId);
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("编辑框_打印宽度"))->text(), QStringLiteral("297"));

        for (ItemKind kind : { ItemKind::MainText, ItemKind::PositionedText }) {
            const bool mainText = kind == ItemKind::MainText;
            // The handler is queued before the add click, since the dialog opens inside that
            // click.
            onNextDialog([&](QDialog* d) {
                EditingFixture::in<QLineEdit>(d, mainText ? "编辑框_主体项目名称" : "编辑框_其他文本名称")
                    ->setText(QStringLiteral("名称"));
                EditingFixture::in<QPlainTextEdit>(d, mainText ? "编辑框_主体项目内容" : "编辑框_其他文本内容")
                    ->setPlainText(QStringLiteral("内容"));
                EditingFixture::click(d, mainText ? "按钮_保存主体项目" : "按钮_保存其他文本");
            });
            EditingFixture::click(&window, mainText ? "超级按钮_添加主体" : "超级按钮_添加其他文本");
            auto* grid = window.findChild<QTableWidget*>(
                mainText ? QStringLiteral("高级表格_主体内容组列表") : QStringLiteral("高级表格_其他文本组列表"));
            QCOMPARE(grid->rowCount(), 1);

            EditingFixture::click(&window, mainText ? "超级按钮_编辑主体" : "超级按钮_编辑其他文本");
            EditorPanel* panel = window.editorPanel(kind);
            QVERIFY(panel->isVisible());
            auto* name = EditingFixture::in<QLineEdit>(panel, mainText ? "编辑框_主体项目名称" : "编辑框_其他文本名称");
            QCOMPARE(name->text(), QStringLiteral("名称"));
            // The form sits inside the panel, below its title row.
            QVERIFY(panel->rect().contains(name->mapTo(panel, QPoint(name->width(), name->height()))));
            // 28 pixels is taken as the panel's title row height; the form must start at or below
            // it.
            QVERIFY(name->mapTo(panel, QPoint(0, 0)).y() >= 28);
            name->setText(QStringLiteral("新名称"));
            // Uses the panel's own buttons rather than looking them up by object name.
            panel->saveButton()->click();
            QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("新名称"));
            panel->closeButton()->click();
            QVERIFY(!panel->isVisible());
        }
        // Only the two panel saves produce prompts; the add dialogs close without one.
        QCOMPARE(f.prompter.shown,
            (QStringList { QStringLiteral("主体项目信息保存完毕！"), QStringLiteral("其他文本项目属性保存完毕！") }));
    }

    void pictureAndQrFormsFitTheirPanels()
    {
        EditingFixture f;
        QVERIFY(f.opened);
        f.storeTemplate(QStringLiteral("荣誉证书"), 297, 210);
        MainWindow window;
        new TemplateEditing(&window, f.store);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QListWidget*>(QStringLiteral("列表框1"))->setCurrentRow(0);

        onNextDialog([&](QDialog* d) {
            // The file is queued before the choose button, which takes its path from the prompter.
            f.prompter.files.enqueue(QStringLiteral(MOJIAN_FIXTURES "/seal-60x30.png"));
            EditingFixture::click(d, "超级按钮_选择属性图片");
            EditingFixture::click(d, "按钮_保存印章图片");
        });
        EditingFixture::click(&window, "超级按钮_添加印章图片");
        onNextDialog([&](QDialog* d) {
            EditingFixture::in<QLineEdit>(d, "编辑框_二维码项目名称")->setText(QStringLiteral("名称"));
            EditingFixture::in<QPlainTextEdit>(d, "编辑框_二维码文本")->setPlainText(QStringLiteral("内容"));
            EditingFixture::click(d, "按钮_保存二维码");
        });
        EditingFixture::click(&window, "超级按钮_添加二维码");

        const std::pair<ItemKind, const char*> kinds[]
            = { { ItemKind::Picture, "超级按钮_编辑印章图片" }, { ItemKind::Qr, "超级按钮_编辑二维码" } };
        for (const auto& [kind, edit] : kinds) {
            EditingFixture::click(&window, edit);
            EditorPanel* panel = window.editorPanel(kind);
            QVERIFY(panel->isVisible());
            auto* preview = EditingFixture::in<QLabel>(
                panel, kind == ItemKind::Picture ? "图片框_印章图片预览" : "图片框_二维码预览");
            // Both previews must show an image once the panel loads the stored item.
            QVERIFY(!preview->pixmap().isNull());
            for (QWidget* child : panel->findChildren<QWidget*>()) {
                // Hidden widgets and the panel's direct children are skipped; only widgets nested
                // below them must fit.
                if (!child->isVisibleTo(panel) || child->parentWidget() == panel)
                    continue;
                const QRect box(child->mapTo(panel, QPoint(0, 0)), child->size());
                QVERIFY2(panel->rect().contains(box), qPrintable(child->objectName()));
                // The title row check applies to every nested visible child, not just the name
                // box.
                QVERIFY2(box.top() >= 28, qPrintable(child->objectName()));
            }
        }
    }
};

// Registers the test class with the project's test runner.
MOJIAN_TEST(TestMainWindowAttach)
#include "tst_MainWindowAttach.moc"
