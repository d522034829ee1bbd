/*
 * Tests the add dialogs, edit panels, delete questions, item grids and number boxes for main text
 * and positioned text items, using one table of object names and messages per kind. Most tests run
 * once per kind through a data column that kindOf maps to that table. Each test builds its own
 * EditingFixture, attaches the editing behaviour to a template, and drives the widgets by object
 * name. A dialog opens inside the click that shows it, so the handler for it is queued with
 * onNextDialog before that click, and it reads any values into captured variables for later
 * checks. Prompts are recorded by the fixture's prompter, and store contents are read back to
 * confirm what was saved.
 */
#include "EditingFixture.h"
#include "TestRegistry.h"
#include "widgets/ColourPicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

namespace {
// The names and texts of one kind, as the main window and its dialogs show them.
struct Kind {
    // The store's kind of item; it picks listItems and loadMainText or loadPositionedText and
    // indexes the window's panels.
    ItemKind kind;
    // Object names of the main window's add, edit and delete buttons for this kind.
    const char* add;
    const char* edit;
    const char* remove;
    // Object name of the table whose columns 0, 1 and 2 hold identifier, name and content.
    const char* grid;
    // Object name of the edit panel frame; panelSave and panelClose are buttons on that panel.
    const char* panel;
    const char* panelSave;
    const char* panelClose;
    // The add dialog's own save button, which is not the panel's save button.
    const char* dialogSave;
    // The box names from here to angleBox are shared by the add dialog and the edit panel, so one
    // name finds the box in either.
    const char* idBox;
    const char* nameBox;
    const char* contentBox;
    const char* fontBox;
    const char* colourPicker;
    const char* visibleBox;
    const char* sizeBox;
    const char* angleBox;
    // The add dialog's expected window title.
    QString title;
    // Every new identifier for this kind starts with this prefix.
    QString prefix;
    // The refusal shown when the name is empty; the panel shows the same text.
    QString nameMessage;
    QString contentMessage;
    // Shown after a panel save; the add dialog closes without it.
    QString savedMessage;
    // Style check boxes that start unchecked; the first is the one the edit test ticks and reads
    // back.
    QStringList styleBoxes;
};

// Main text: a name and content are required, and its four style boxes are bold, italic,
// strike-out and underline.
const Kind kMainText { ItemKind::MainText, "超级按钮_添加主体", "超级按钮_编辑主体", "超级按钮_删除主体",
    "高级表格_主体内容组列表", "外形框_主体项目属性编辑", "超级按钮_保存主体内容属性", "超级按钮_关闭主体内容属性面板",
    "按钮_保存主体项目", "编辑框_主体项目编号", "编辑框_主体项目名称", "编辑框_主体项目内容", "组合框_主体项目字体",
    "颜色选择器_主体项目字色", "选择框_主体项目是否显示", "编辑框_主体项目字号", "编辑框_主体项目角度",
    QStringLiteral("添加主体项目"), QStringLiteral("ZT"), QStringLiteral("为便于识别，请给当前主体项目输入名称！"),
    QStringLiteral("主体项目内容不能为空！"), QStringLiteral("主体项目信息保存完毕！"),
    { QStringLiteral("选择框_主体项目加粗"), QStringLiteral("选择框_主体项目倾斜"),
        QStringLiteral("选择框_主体项目删除线"), QStringLiteral("选择框_主体项目下划线") } };

// Positioned text: the same rules, with four more layout check boxes in its style list.
const Kind kPositionedText { ItemKind::PositionedText, "超级按钮_添加其他文本", "超级按钮_编辑其他文本",
    "超级按钮_删除其他文本", "高级表格_其他文本组列表", "外形框_其他文本属性编辑", "超级按钮_保存其他文本属性",
    "超级按钮_关闭其他文本属性面板", "按钮_保存其他文本", "编辑框_其他文本编号", "编辑框_其他文本名称",
    "编辑框_其他文本内容", "组合框_其他文本字体", "颜色选择器_其他文本字色", "选择框_其他文本是否显示",
    "编辑框_其他文本字号", "编辑框_其他文本角度", QStringLiteral("添加定位文本项目"), QStringLiteral("QT"),
    QStringLiteral("为便于识别，请给当前文本项目输入名称！"), QStringLiteral("内容不能为空！"),
    QStringLiteral("其他文本项目属性保存完毕！"),
    { QStringLiteral("选择框_其他文本加粗"), QStringLiteral("选择框_其他文本倾斜"),
        QStringLiteral("选择框_其他文本删除线"), QStringLiteral("选择框_其他文本下划线"),
        QStringLiteral("选择框_横排整体角度偏转"), QStringLiteral("选择框_其他文本竖排"),
        QStringLiteral("选择框_其他文本字母数字翻转90度"), QStringLiteral("选择框_其他文本居中") } };

// Maps a data row's kind column to its table; 0 gives main text and any other value gives
// positioned text.
const Kind& kindOf(int index)
{
    return index == 0 ? kMainText : kPositionedText;
}


// Adds an item of the kind through its add dialog; returns the identifier it showed.
QString addThroughDialog(EditingFixture& f, const Kind& k, const QString& name, const QString& content)
{
    // Filled inside the handler while the dialog is open, and read after the click returns.
    QString id;
    onNextDialog([&](QDialog* d) {
        // The identifier is read before saving, from the box the dialog fills itself.
        id = in<QLineEdit>(d, k.idBox)->text();
        in<QLineEdit>(d, k.nameBox)->setText(name);
        in<QPlainTextEdit>(d, k.contentBox)->setPlainText(content);
        EditingFixture::click(d, k.dialogSave);
    });
    // The add dialog opens and the queued handler fills and saves it within this one click.
    f.click(k.add);
    return id;
}

// Gives each data-driven test two rows, so it runs once for main text (0) and once for positioned
// text (1).
void addKindColumn()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("main text") << 0;
    QTest::newRow("positioned text") << 1;
}
}

// Each test builds a fresh fixture and store, so no items carry over between tests or data rows.
class TestItemGroups : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addChecksNameThenContentAndKeepsLineBreaks_data() { addKindColumn(); }
    void addChecksNameThenContentAndKeepsLineBreaks()
    {
        QFETCH(int, kind);
        const Kind& k = kindOf(kind);
        EditingFixture f;
        QVERIFY(f.opened);
        // Stores a template with this name, attaches the editing behaviour, selects it and returns
        // its identifier.
        const QString templateId = f.attachWithTemplate(QStringLiteral("结业证书"));

        QString id;
        QStringList messages;
        // Counts certificateChanged from here on; only the final successful save should add to it.
        QSignalSpy changed(f.editing, &TemplateEditing::certificateChanged);
        onNextDialog([&](QDialog* d) {
            QCOMPARE(d->windowTitle(), k.title);
            QCOMPARE(in<QLineEdit>(d, "编辑框_所属模板")->text(), QStringLiteral("结业证书"));
            id = in<QLineEdit>(d, k.idBox)->text();
            // First save with nothing filled in: the name is checked first, so only the name
            // message appears.
            EditingFixture::click(d, k.dialogSave);
            in<QLineEdit>(d, k.nameBox)->setText(QStringLiteral("姓名"));
            // With a name but no content, the content check is what refuses.
            EditingFixture::click(d, k.dialogSave);
            // The two refusals are captured now, before the last save, so the next check can show
            // that the save added nothing.
            messages = f.prompter.shown;
            in<QPlainTextEdit>(d, k.contentBox)->setPlainText(QStringLiteral("第一行\n第二行"));
            EditingFixture::click(d, k.dialogSave);
            // A save that succeeds closes the dialog.
            QVERIFY(!d->isVisible());
        });
        f.click(k.add);
        QCOMPARE(messages, (QStringList { k.nameMessage, k.contentMessage }));
        QCOMPARE(f.prompter.shown, messages); // the add dialog closes without a message
        QVERIFY(id.startsWith(k.prefix));

        auto* grid = f.find<QTableWidget>(k.grid);
        QCOMPARE(EditingFixture::column(grid, 0), QStringList { id });
        QCOMPARE(EditingFixture::column(grid, 1), QStringList { QStringLiteral("姓名") });
        // The line break typed into the content survives into the grid cell and the stored
        // content.
        QCOMPARE(EditingFixture::column(grid, 2), QStringList { QStringLiteral("第一行\n第二行") });
        QCOMPARE(f.store.listItems(k.kind, templateId)->first().content, QStringLiteral("第一行\n第二行"));
        QCOMPARE(changed.size(), 1);
        // The signal carries the identifier of the template that changed.
        QCOMPARE(changed.first().first().toString(), templateId);
    }

    void aNewItemStartsWithTheInitialValues_data() { addKindColumn(); }
    void aNewItemStartsWithTheInitialValues()
    {
        QFETCH(int, kind);
        const Kind& k = kindOf(kind);
        EditingFixture f;
        QVERIFY(f.opened);
        const QString templateId = f.attachWithTemplate(QStringLiteral("证"));
        onNextDialog([&](QDialog* d) {
            // The font list starts with this family and shows it selected.
            QCOMPARE(in<QComboBox>(d, k.fontBox)->currentText(), QStringLiteral("宋体"));
            QCOMPARE(in<QComboBox>(d, k.fontBox)->itemText(0), QStringLiteral("宋体"));
            QCOMPARE(in<ColourPicker>(d, k.colourPicker)->colour(), QColor(Qt::black));
            QVERIFY(in<QCheckBox>(d, k.visibleBox)->isChecked());
            for (const QString& box : k.styleBoxes)
                QVERIFY2(!in<QCheckBox>(d, box)->isChecked(), qPrintable(box));
            // Size and angle start empty, not 0; the store turns an empty box into 0.
            QVERIFY(in<QLineEdit>(d, k.sizeBox)->text().isEmpty());
            QVERIFY(in<QLineEdit>(d, k.angleBox)->text().isEmpty());
            // The identifier is made by the dialog and cannot be typed over.
            QVERIFY(in<QLineEdit>(d, k.idBox)->isReadOnly());
            in<QLineEdit>(d, k.nameBox)->setText(QStringLiteral("名"));
            in<QPlainTextEdit>(d, k.contentBox)->setPlainText(QStringLiteral("文"));
            EditingFixture::click(d, k.dialogSave);
        });
        f.click(k.add);
        const QString id = f.store.listItems(k.kind, templateId)->first().id;
        if (k.kind == ItemKind::MainText) {
            const MainTextItem m = f.store.loadMainText(id).value();
            QCOMPARE(m.font, QStringLiteral("宋体"));
            // Black is stored as 0.
            QCOMPARE(m.colour, 0u);
            QVERIFY(m.visible && !m.bold && !m.italic && !m.underline && !m.strikeOut);
            QCOMPARE(m.fontSize, 0.0); // an empty number box is stored as 0
        } else {
            const PositionedTextItem p = f.store.loadPositionedText(id).value();
            QCOMPARE(p.font, QStringLiteral("宋体"));
            QCOMPARE(p.colour, 0u);
            QVERIFY(p.visible && !p.vertical && !p.centred && !p.bold && !p.italic && !p.underline && !p.strikeOut);
            QCOMPARE(p.x, 0.0);
        }
    }

    void addWithoutATemplateAsksForOne_data() { addKindColumn(); }
    void addWithoutATemplateAsksForOne()
    {
        QFETCH(int, kind);
        EditingFixture f;
        QVERIFY(f.opened);
        // The template exists but attach selects nothing, so no template is current.
        f.storeTemplate(QStringLiteral("证"));
        f.attach();
        f.click(kindOf(kind).add);
        QCOMPARE(f.prompter.shown, QStringList { QStringLiteral("请先在模板列表中选择模板！") });
    }

    void editLoadsThePanelAndSavesTheRow_data() { addKindColumn(); }
    void editLoadsThePanelAndSavesTheRow()
    {
        QFETCH(int, kind);
        const Kind& k = kindOf(kind);
        EditingFixture f;
        QVERIFY(f.opened);
        const QString templateId = f.attachWithTemplate(QStringLiteral("证"));
        // Edit with an empty grid refuses with a message before any panel opens.
        f.click(k.edit);
        QCOMPARE(f.prompter.shown, QStringList { QStringLiteral("当前没有项目可编辑！") });
        const QString first = addThroughDialog(f, k, QStringLiteral("甲"), QStringLiteral("内容甲"));
        const QString second = addThroughDialog(f, k, QStringLiteral("乙"), QStringLiteral("内容乙"));
        QVERIFY(first != second);

        auto* grid = f.find<QTableWidget>(k.grid);
        // Any cell in row 0 selects the first item; the column does not matter.
        grid->setCurrentCell(0, 1);
        f.click(k.edit);
        // The window keeps one panel per kind, indexed by ItemKind.
        QFrame* panel = f.window->panels[k.kind];
        QVERIFY(panel->isVisibleTo(f.window.get()));
        QCOMPARE(in<QLineEdit>(panel, k.idBox)->text(), first);
        QCOMPARE(in<QLineEdit>(panel, k.nameBox)->text(), QStringLiteral("甲"));
        QCOMPARE(in<QPlainTextEdit>(panel, k.contentBox)->toPlainText(), QStringLiteral("内容甲"));

        in<QLineEdit>(panel, k.nameBox)->setText(QStringLiteral("甲改"));
        in<QPlainTextEdit>(panel, k.contentBox)->setPlainText(QStringLiteral("行一\n行二"));
        in<QCheckBox>(panel, k.styleBoxes.first())->setChecked(true);
        // The font box is editable, so a typed family is kept even if the list has no such entry.
        in<QComboBox>(panel, k.fontBox)->setEditText(QStringLiteral("黑体"));
        in<QLineEdit>(panel, k.sizeBox)->setText(QStringLiteral("18"));
        // Pure blue, used below to show how the colour is packed when stored.
        in<ColourPicker>(panel, k.colourPicker)->choose(QColor(0, 0, 255));
        in<QCheckBox>(panel, k.visibleBox)->setChecked(false);
        // Earlier prompts are cleared so that only the panel save's message is compared.
        f.prompter.clear();
        f.click(k.panelSave);
        QCOMPARE(f.prompter.shown, QStringList { k.savedMessage });
        QCOMPARE(EditingFixture::column(grid, 1), (QStringList { QStringLiteral("甲改"), QStringLiteral("乙") }));
        QCOMPARE(
            EditingFixture::column(grid, 2), (QStringList { QStringLiteral("行一\n行二"), QStringLiteral("内容乙") }));
        // Saving rewrites the row and keeps it selected.
        QCOMPARE(grid->currentRow(), 0);

        // What the panel wrote comes back when the item is edited again.
        f.click(k.panelClose);
        QVERIFY(!panel->isVisibleTo(f.window.get()));
        grid->setCurrentCell(1, 0);
        f.click(k.edit);
        // Row 1 loads the second item, so the panel really switches items.
        QCOMPARE(in<QLineEdit>(panel, k.idBox)->text(), second);
        grid->setCurrentCell(0, 0);
        f.click(k.edit);
        QCOMPARE(in<QLineEdit>(panel, k.nameBox)->text(), QStringLiteral("甲改"));
        QVERIFY(in<QCheckBox>(panel, k.styleBoxes.first())->isChecked());
        QCOMPARE(in<QComboBox>(panel, k.fontBox)->currentText(), QStringLiteral("黑体"));
        QCOMPARE(in<QLineEdit>(panel, k.sizeBox)->text(), QStringLiteral("18"));
        QCOMPARE(in<ColourPicker>(panel, k.colourPicker)->colour(), QColor(0, 0, 255));
        QVERIFY(!in<QCheckBox>(panel, k.visibleBox)->isChecked());
        if (k.kind == ItemKind::MainText)
            QCOMPARE(f.store.loadMainText(first)->colour, 0xFF0000u);
        else
            QCOMPARE(f.store.loadPositionedText(first)->colour, 0xFF0000u);

        // The panel refuses an empty name as the add dialog does, and writes nothing.
        in<QLineEdit>(panel, k.nameBox)->clear();
        f.click(k.panelSave);
        // Only the latest prompt is checked, since earlier ones are still recorded.
        QCOMPARE(f.prompter.last(), k.nameMessage);
        QCOMPARE(f.store.listItems(k.kind, templateId)->first().name, QStringLiteral("甲改"));
    }

    void deleteAsksFirst_data() { addKindColumn(); }
    void deleteAsksFirst()
    {
        QFETCH(int, kind);
        const Kind& k = kindOf(kind);
        EditingFixture f;
        QVERIFY(f.opened);
        const QString templateId = f.attachWithTemplate(QStringLiteral("证"));
        const QString id = addThroughDialog(f, k, QStringLiteral("甲"), QStringLiteral("内容"));
        auto* grid = f.find<QTableWidget>(k.grid);
        // Clears the selection so delete has no row to work on.
        grid->setCurrentCell(-1, -1);
        f.prompter.clear();
        f.click(k.remove);
        QCOMPARE(f.prompter.shown, QStringList { QStringLiteral("请选择需要删除的项目！") });

        grid->setCurrentCell(0, 0);
        // Opens the panel on the item, so deleting it below must also hide the panel.
        f.click(k.edit);
        // No answer is queued, so the question is declined and nothing is deleted, as the next
        // checks confirm.
        f.click(k.remove);
        // The question names the item that would go.
        QCOMPARE(f.prompter.last(),
            k.kind == ItemKind::MainText ? QStringLiteral("确定要删除主体文本“甲”么？")
                                         : QStringLiteral("确定要删除定位文本“甲”么？"));
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(f.store.listItems(k.kind, templateId)->size(), 1);

        QSignalSpy changed(f.editing, &TemplateEditing::certificateChanged);
        // The queued yes answers the next question.
        f.prompter.answers.enqueue(true);
        f.click(k.remove);
        QCOMPARE(grid->rowCount(), 0);
        QVERIFY(f.store.listItems(k.kind, templateId)->isEmpty());
        QVERIFY(!f.window->panels[k.kind]->isVisibleTo(f.window.get())); // it showed the deleted item
        QCOMPARE(changed.size(), 1);
        f.click(k.edit);
        // With the grid empty again, edit refuses with the same message as at the start.
        QCOMPARE(f.prompter.last(), QStringLiteral("当前没有项目可编辑！"));
        Q_UNUSED(id);
    }

    void gridsShowOnlyTheSelectedTemplatesItemsInTheListsOrder()
    {
        EditingFixture f;
        QVERIFY(f.opened);
        // Two templates; items are written to the store directly, bypassing the dialogs.
        const QString a = f.storeTemplate(QStringLiteral("甲"));
        const QString b = f.storeTemplate(QStringLiteral("乙"));
        // Identifiers whose text order differs from their insertion order.
        for (const QString& suffix : { QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("2") }) {
            MainTextItem m;
            m.id = QStringLiteral("ZT") + suffix;
            m.templateId = a;
            m.name = m.content = suffix;
            QVERIFY(f.store.addItem(m).ok());
            PositionedTextItem p;
            p.id = QStringLiteral("QT") + suffix;
            p.templateId = a;
            p.name = p.content = suffix;
            QVERIFY(f.store.addItem(p).ok());
        }
        PositionedTextItem other;
        other.id = QStringLiteral("QT99");
        other.templateId = b;
        other.name = other.content = QStringLiteral("乙的");
        QVERIFY(f.store.addItem(other).ok());
        // attach with no template selected leaves both grids empty.
        f.attach();
        auto* mainGrid = f.find<QTableWidget>(kMainText.grid);
        auto* positionedGrid = f.find<QTableWidget>(kPositionedText.grid);
        QCOMPARE(mainGrid->rowCount(), 0);

        f.selectName(QStringLiteral("甲"));
        // The main text grid lists items by identifier as text: ZT10, ZT2, ZT9.
        QCOMPARE(EditingFixture::column(mainGrid, 0),
            (QStringList { QStringLiteral("ZT10"), QStringLiteral("ZT2"), QStringLiteral("ZT9") }));
        // The positioned text grid keeps insertion order: QT9, QT10, QT2.
        QCOMPARE(EditingFixture::column(positionedGrid, 0),
            (QStringList { QStringLiteral("QT9"), QStringLiteral("QT10"), QStringLiteral("QT2") }));
        // Filling a grid leaves no row selected.
        QCOMPARE(mainGrid->currentRow(), -1);

        f.selectName(QStringLiteral("乙"));
        // Switching template refills both grids with that template's items only.
        QCOMPARE(mainGrid->rowCount(), 0);
        QCOMPARE(EditingFixture::column(positionedGrid, 0), QStringList { QStringLiteral("QT99") });

        // A new item's identifier follows its own template's latest item.
        onNextDialog([&](QDialog* d) {
            QCOMPARE(in<QLineEdit>(d, "编辑框_所属模板")->text(), QStringLiteral("乙"));
            const QString id = in<QLineEdit>(d, kPositionedText.idBox)->text();
            QVERIFY(id.startsWith(QStringLiteral("QT")));
            QVERIFY(!QStringList(
                { QStringLiteral("QT9"), QStringLiteral("QT10"), QStringLiteral("QT2"), QStringLiteral("QT99") })
                         .contains(id));
        });
        f.click(kPositionedText.add);
        QCOMPARE(f.store.listItems(ItemKind::PositionedText, b)->size(), 1); // cancelled
    }

    // Each row names a box, the keys typed into it and what the box must show afterwards; the rows
    // cover boxes in both panels and the paper settings.
    void numberBoxesTakeOnlyNumbers_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // The main text's size and angle take decimals as positioned text does: a typed 12.5
        // never becomes 125.
        QTest::newRow("main text size") << QStringLiteral("编辑框_主体项目字号") << QStringLiteral("1a2.5")
                                        << QStringLiteral("12.5");
        QTest::newRow("main text angle")
            << QStringLiteral("编辑框_主体项目角度") << QStringLiteral("-9-0.5") << QStringLiteral("-90.5");
        QTest::newRow("decimal") << QStringLiteral("编辑框_其他文本横位") << QStringLiteral("x12.5.7")
                                 << QStringLiteral("12.57");
        QTest::newRow("negative decimal")
            << QStringLiteral("编辑框_其他文本角度") << QStringLiteral("-7.5") << QStringLiteral("-7.5");
        QTest::newRow("paper width") << QStringLiteral("编辑框_打印宽度") << QStringLiteral("2１0mm")
                                     << QStringLiteral("20");
        QTest::newRow("line spacing") << QStringLiteral("编辑框_内容行距") << QStringLiteral("1,5")
                                      << QStringLiteral("15");
    }
    // "10.5" typed into the main text's 字号 is stored as 10.5, not 105.
    void aTypedDecimalSizeIsStoredAsTyped()
    {
        EditingFixture f;
        QVERIFY(f.opened);
        const QString templateId = f.attachWithTemplate(QStringLiteral("证"));
        onNextDialog([&](QDialog* d) {
            in<QLineEdit>(d, kMainText.nameBox)->setText(QStringLiteral("名"));
            in<QPlainTextEdit>(d, kMainText.contentBox)->setPlainText(QStringLiteral("文"));
            // keyClicks sends real key presses, so the box's input filter sees every character.
            QTest::keyClicks(in<QLineEdit>(d, kMainText.sizeBox), QStringLiteral("10.5"));
            QTest::keyClicks(in<QLineEdit>(d, kMainText.angleBox), QStringLiteral("-7.25"));
            EditingFixture::click(d, kMainText.dialogSave);
        });
        f.click(kMainText.add);
        const MainTextItem m = f.store.loadMainText(f.store.listItems(ItemKind::MainText, templateId)->first().id).value();
        QCOMPARE(m.fontSize, 10.5);
        QCOMPARE(m.angle, -7.25);
    }

    void numberBoxesTakeOnlyNumbers()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        EditingFixture f;
        QVERIFY(f.opened);
        f.attachWithTemplate(QStringLiteral("证"));
        // All panels are shown first, because the rows name boxes that sit in several panels.
        for (QFrame* panel : f.window->panels)
            panel->show();
        // findChild searches the whole window, so a box in any panel is found by its name.
        auto* edit = f.window->findChild<QLineEdit*>(box);
        QVERIFY(edit);
        edit->clear();
        for (QChar c : typed) {
            // Qt Test types ASCII keys only; other characters arrive as input would insert them.
            if (c.unicode() < 128)
                QTest::keyClick(edit, c.toLatin1());
            else
                edit->insert(QString(c));
        }
        // The shown text is compared, not the stored value.
        QCOMPARE(edit->text(), shown);
    }

    void anUnreadableNumberIsStoredAsZero()
    {
        EditingFixture f;
        QVERIFY(f.opened);
        const QString templateId = f.attachWithTemplate(QStringLiteral("证"));
        onNextDialog([&](QDialog* d) {
            in<QLineEdit>(d, kPositionedText.nameBox)->setText(QStringLiteral("名"));
            in<QPlainTextEdit>(d, kPositionedText.contentBox)->setPlainText(QStringLiteral("文"));
            // A lone minus or a lone point is accepted as typed, but reads as no number and is
            // stored as 0.
            QTest::keyClicks(in<QLineEdit>(d, "编辑框_其他文本横位"), QStringLiteral("-"));
            QTest::keyClicks(in<QLineEdit>(d, "编辑框_其他文本宽度"), QStringLiteral("."));
            // A readable value in the same dialog is still stored, 10.5 here.
            QTest::keyClicks(in<QLineEdit>(d, "编辑框_其他文本字号"), QStringLiteral("10.5"));
            EditingFixture::click(d, kPositionedText.dialogSave);
        });
        f.click(kPositionedText.add);
        const auto rows = f.store.listItems(ItemKind::PositionedText, templateId);
        QCOMPARE(rows->size(), 1);
        const PositionedTextItem p = f.store.loadPositionedText(rows->first().id).value();
        QCOMPARE(p.x, 0.0);
        QCOMPARE(p.width, 0.0);
        QCOMPARE(p.fontSize, 10.5);
    }

    void aRejectedAddKeepsTheDialogOpen()
    {
        EditingFixture f;
        QVERIFY(f.opened);
        const QString templateId = f.attachWithTemplate(QStringLiteral("证"));
        bool stayedOpen = false;
        onNextDialog([&](QDialog* d) {
            in<QLineEdit>(d, kMainText.nameBox)->setText(QStringLiteral("名"));
            in<QPlainTextEdit>(d, kMainText.contentBox)->setPlainText(QStringLiteral("文"));
            // Closing the store inside the dialog makes the save fail while the dialog is still
            // open.
            f.store.close();
            EditingFixture::click(d, kMainText.dialogSave);
            // Read inside the handler, since the dialog is gone once the click returns.
            stayedOpen = d->isVisible();
        });
        f.click(kMainText.add);
        QVERIFY(stayedOpen);
        QCOMPARE(f.prompter.shown, QStringList { QStringLiteral("数据保存失败，数据库中的内容未作任何改动！") });
        // The store is reopened so that the check below can show the failed save wrote nothing.
        QVERIFY(f.store.openDefault().ok());
        QVERIFY(f.store.listItems(ItemKind::MainText, templateId)->isEmpty());
    }

    void fontListIsReadAgainBeforeItDropsDown()
    {
        EditingFixture f;
        QVERIFY(f.opened);
        f.storeTemplate(QStringLiteral("证"));
        f.attach();
        auto* combo = f.find<QComboBox>("组合框_主体项目字体");
        QVERIFY(combo->isEditable());
        // Takes a snapshot of the entries as filled when the window attached.
        const QStringList names = [&] {
            QStringList n;
            for (int i = 0; i < combo->count(); ++i)
                n << combo->itemText(i);
            return n;
        }();
        QCOMPARE(names.first(), QStringLiteral("宋体"));
        for (const QString& windowsName :
            { QStringLiteral("黑体"), QStringLiteral("楷体"), QStringLiteral("仿宋"), QStringLiteral("微软雅黑") })
            QVERIFY(names.contains(windowsName));
        // Every family the font database knows must also be on the list.
        for (const QString& family : QFontDatabase::families())
            QVERIFY2(names.contains(family), qPrintable(family));
        // Emptying the list and typing a name checks that opening the popup refills it without
        // losing the typed text.
        combo->clear();
        combo->setEditText(QStringLiteral("自选字体"));
        combo->showPopup();
        // The refilled list has as many entries as the first one.
        QCOMPARE(combo->count(), names.size());
        QCOMPARE(combo->currentText(), QStringLiteral("自选字体"));
        combo->hidePopup();
    }
};

// Registers the test class with the project's test runner.
MOJIAN_TEST(TestItemGroups)
#include "tst_ItemGroups.moc"
