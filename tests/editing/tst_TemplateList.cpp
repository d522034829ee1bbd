/*
 * Covers the template list of the editor. The tests check the add and modify dialog's defaults,
 * the order of its checks and its background file chooser, and paper presets filling the sizes.
 * They also check cancelling, selection kept across modify and refresh, and deletion of a template
 * with its items. The panel's save-on-request behaviour and rejected writes complete the set.
 * Everything is driven through EditingFixture, which finds widgets by object name and handles
 * dialogs through onNextDialog callbacks registered before the click that opens them. Its prompter
 * records every message shown and supplies queued answers, file names and save choices in place of
 * the user.
 */
#include "EditingFixture.h"
#include "TestRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {
// Label and pattern pairs separated by '|'; the chooser must pass exactly this filter each time it
// opens, including when it is cancelled.
const QString kFilter = QStringLiteral("图片文件|*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.tif;*.tiff;*.webp|JPG图片|*.jpg;*.jpeg|PNG图片|*.png|BMP图片|*.bmp|GIF图片|*.gif|TIFF图片|*.tif;*.tiff|WebP图片|*.webp|所有文件|*.*");
const QString kSizeMessage = QStringLiteral("纸张的宽度和高度都应当大于0，请据实际设置！");
const QString kBackgroundMessage = QStringLiteral("请选择证书背景！");


// setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so the
// signal is raised by hand for forms that react to it. A text not in the list gives index -1 and
// leaves the combo with no current item.
void choose(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text);
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}
}

class TestTemplateList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addRunsTheChecksInOrderAndStoresTheEntryTexts()
    {
        EditingFixture f;
        QVERIFY(f.opened);
        f.attach();
        QStringList initial;
        QString allocated;
        onNextDialog([&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("模板信息编辑"));
            // The dialog's title bar offers no close button.
            QVERIFY(!(d->windowFlags() & Qt::WindowCloseButtonHint));
            auto* id = EditingFixture::in<QLineEdit>(d, "编辑框_模板编号");
            allocated = id->text();
            QVERIFY(id->isReadOnly());
            // The number is given, not typed: the dialog opens ready for the name.
            QCOMPARE(d->focusWidget(), EditingFixture::in<QLineEdit>(d, "编辑框_模板名称"));
            auto* paper = EditingFixture::in<QComboBox>(d, "组合框_证书纸型");
            auto* orientation = EditingFixture::in<QComboBox>(d, "组合框_纸张方向");
            initial << paper->currentText() << orientation->currentText()
                    << EditingFixture::in<QComboBox>(d, "组合框_排版方式")->currentText()
                    << EditingFixture::in<QComboBox>(d, "组合框_对齐方式")->currentText();
            QCOMPARE(entries(orientation), (QStringList { QStringLiteral("横向"), QStringLiteral("纵向") }));
            QVERIFY(!EditingFixture::in<QCheckBox>(d, "选择框_纵排时字母数字旋转90度")->isChecked());

            EditingFixture::in<QLineEdit>(d, "编辑框_模板名称")->setText(QStringLiteral("毕业证书"));
            choose(paper, QStringLiteral("自定义"));
            auto* width = EditingFixture::in<QLineEdit>(d, "编辑框_打印宽度");
            auto* height = EditingFixture::in<QLineEdit>(d, "编辑框_打印高度");
            // With the width empty, the checks stop at the size check, so the missing background
            // is not reported yet.
            width->clear();
            // Empty width and no background: only the size message.
            EditingFixture::click(d, "按钮_保存");
            QCOMPARE(f.prompter.shown, QStringList { kSizeMessage });
            width->setText(QStringLiteral("200"));
            // Zero is refused like an empty box; both sizes must be above 0.
            height->setText(QStringLiteral("0"));
            EditingFixture::click(d, "按钮_保存");
            QCOMPARE(f.prompter.last(), kSizeMessage);
            height->setText(QStringLiteral("150"));
            // Once both sizes are valid, the next check in order is the background.
            EditingFixture::click(d, "按钮_保存");
            QCOMPARE(f.prompter.last(), kBackgroundMessage);
            QVERIFY(d->isVisible());

            // A cancelled file dialog leaves the box alone; a chosen file's full path goes in.
            EditingFixture::click(d, "超级按钮_加入背景图");
            QVERIFY(EditingFixture::in<QLineEdit>(d, "编辑框_证书背景")->text().isEmpty());
            // A path with a space and non-ASCII characters shows that the chosen path is stored as
            // given.
            f.prompter.files.enqueue(QStringLiteral("/图片 库/背景.jpg"));
            EditingFixture::click(d, "超级按钮_加入背景图");
            QCOMPARE(EditingFixture::in<QLineEdit>(d, "编辑框_证书背景")->text(), QStringLiteral("/图片 库/背景.jpg"));
            choose(orientation, QStringLiteral("纵向"));
            choose(EditingFixture::in<QComboBox>(d, "组合框_对齐方式"), QStringLiteral("居中"));
            EditingFixture::in<QLineEdit>(d, "编辑框_内容行距")->setText(QStringLiteral("12.5"));
            EditingFixture::click(d, "按钮_保存");
            QVERIFY(!d->isVisible());
        });
        f.click("超级按钮_添加模板");

        QCOMPARE(initial,
            (QStringList { QStringLiteral("大20开 238*170 mm"), QStringLiteral("横向"), QStringLiteral("横排"),
                QStringLiteral("左对齐") }));
        // Two chooser calls, the cancelled one and the chosen one, each passed the same filter.
        QCOMPARE(f.prompter.filters, (QStringList { kFilter, kFilter }));
        QVERIFY(allocated.startsWith(QStringLiteral("MB")));
        QCOMPARE(f.listNames(), QStringList { QStringLiteral("毕业证书") });
        // The newly added template becomes the current one.
        QCOMPARE(f.editing->currentTemplateId(), allocated);
        const auto stored = f.store.loadTemplate(allocated);
        QVERIFY(stored.ok());
        QCOMPARE(stored->paperType, QStringLiteral("自定义"));
        QCOMPARE(stored->printWidth, 200);
        QCOMPARE(stored->printHeight, 150);
        QCOMPARE(stored->orientation, QStringLiteral("纵向"));
        // The layout was never changed, so its default 横排 is stored.
        QCOMPARE(stored->layout, QStringLiteral("横排"));
        QCOMPARE(stored->alignment, QStringLiteral("居中"));
        QCOMPARE(stored->lineSpacing, 12.5);
        QCOMPARE(stored->background, QStringLiteral("/图片 库/背景.jpg"));
    }

    void choosingAPaperTypeFillsTheSizes_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::newRow("A4 portrait") << QStringLiteral("A4纵向 210*297 mm") << QStringLiteral("210")
                                     << QStringLiteral("297");
        QTest::newRow("A4 landscape") << QStringLiteral("A4横向 297*210 mm") << QStringLiteral("297")
                                      << QStringLiteral("210");
        // This preset names no orientation, so the sizes stay width 210 and height 148 as written.
        QTest::newRow("A5 stays wide") << QStringLiteral("A5 210*148 mm") << QStringLiteral("210")
                                       << QStringLiteral("148");
        // 自定义 leaves the boxes as they were: the 345 and 240 put there by the 8开 preset chosen
        // just before.
        QTest::newRow("custom keeps the numbers")
            << QStringLiteral("自定义") << QStringLiteral("345") << QStringLiteral("240");
    }
    void choosingAPaperTypeFillsTheSizes()
    {
        QFETCH(QString, paper);
        QFETCH(QString, width);
        QFETCH(QString, height);
        EditingFixture f;
        QVERIFY(f.opened);
        f.storeTemplate(QStringLiteral("证"));
        f.attach();
        f.selectRow(0);
        // The panel and the dialog hold the same form; the panel is checked here.
        auto* combo = f.find<QComboBox>("组合框_证书纸型");
        // Choosing 8开 first gives the boxes known numbers, so the 自定义 row can show they are kept
        // and every other row shows they are replaced.
        choose(combo, QStringLiteral("8开 345*240 mm"));
        choose(combo, paper);
        QCOMPARE(f.find<QLineEdit>("编辑框_打印宽度")->text(), width);
        QCOMPARE(f.find<QLineEdit>("编辑框_打印高度")->text(), height);
        // The paper list holds 16 entries.
        QCOMPARE(combo->count(), 16);
    }

    void escapeAndCancelDiscardTheDialog_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Esc") << true;
        QTest::newRow("取消") << false;
    }
    void escapeAndCancelDiscardTheDialog()
    {
        QFETCH(bool, escape);
        EditingFixture f;
        QVERIFY(f.opened);
        const QString id = f.storeTemplate(QStringLiteral("原名"));
        f.attach();
        f.selectRow(0);
        onNextDialog([&](QDialog* d) {
            QCOMPARE(EditingFixture::in<QLineEdit>(d, "编辑框_模板名称")->text(), QStringLiteral("原名"));
            EditingFixture::in<QLineEdit>(d, "编辑框_模板名称")->setText(QStringLiteral("新名"));
            EditingFixture::in<QLineEdit>(d, "编辑框_打印宽度")->setText(QStringLiteral("99"));
            if (escape)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                EditingFixture::click(d, "按钮_取消");
            // Whether closed by Esc or by 取消, the edits to the name and width must not reach the
            // store.
            QVERIFY(!d->isVisible());
        });
        f.click("超级按钮_修改模板");
        QCOMPARE(f.store.loadTemplate(id)->name, QStringLiteral("原名"));
        // The stored width stays 238, the value the template was stored with.
        QCOMPARE(f.store.loadTemplate(id)->printWidth, 238);
        QVERIFY(f.prompter.shown.isEmpty());
    }

    void modifyKeepsTheTemplateSelected()
    {
        EditingFixture f;
        QVERIFY(f.opened);
        f.storeTemplate(QStringLiteral("甲"));
        const QString id = f.storeTemplate(QStringLiteral("乙"));
        f.attach();
        f.click("超级按钮_修改模板");
        // With nothing selected, modify only shows a message and opens no dialog.
        QCOMPARE(f.prompter.shown, QStringList { QStringLiteral("请选择要修改的模板！") });

        f.selectName(QStringLiteral("乙"));
        // The spy is created after the selection, so only the save's emissions are counted; the
        // last one carries the template id as its first argument.
        QSignalSpy changed(f.editing, &TemplateEditing::certificateChanged);
        onNextDialog([&](QDialog* d) {
            QCOMPARE(EditingFixture::in<QLineEdit>(d, "编辑框_模板编号")->text(), id);
            EditingFixture::in<QLineEdit>(d, "编辑框_模板名称")->setText(QStringLiteral("乙（新）"));
            EditingFixture::click(d, "按钮_保存");
        });
        f.click("超级按钮_修改模板");
        QCOMPARE(f.listNames(), (QStringList { QStringLiteral("甲"), QStringLiteral("乙（新）") }));
        QCOMPARE(f.editing->currentTemplateId(), id);
        QCOMPARE(f.store.loadTemplate(id)->name, QStringLiteral("乙（新）"));
        QVERIFY(!changed.isEmpty());
        QCOMPARE(changed.last().first().toString(), id);
    }

    void anAsteriskInANameSelectsTheRightTemplate()
    {
        EditingFixture f;
        QVERIFY(f.opened);
        const QString first = f.storeTemplate(QStringLiteral("甲*乙"), 210, 297);
        const QString second = f.storeTemplate(QStringLiteral("甲"), 297, 210);
        const QString third = f.storeTemplate(QStringLiteral("*"), 180, 130);
        f.attach();
        QCOMPARE(f.listNames(), (QStringList { QStringLiteral("甲*乙"), QStringLiteral("甲"), QStringLiteral("*") }));
        const QStringList ids { first, second, third };
        const QStringList widths { QStringLiteral("210"), QStringLiteral("297"), QStringLiteral("180") };
        // Rows are visited out of order, so each selection changes from a different previous one.
        // Names holding '*', one of them being just '*', must still resolve to their own template
        // id and width.
        for (int row : { 2, 0, 1 }) {
            f.selectRow(row);
            QCOMPARE(f.editing->currentTemplateId(), ids[row]);
            QCOMPARE(f.find<QLineEdit>("编辑框_打印宽度")->text(), widths[row]);
        }
    }

    void deleteAsksAndRemovesTheItemsOfThatTemplateOnly()
    {
        EditingFixture f;
        QVERIFY(f.opened);
        const QString doomed = f.storeTemplate(QStringLiteral("删"));
        const QString kept = f.storeTemplate(QStringLiteral("留"));
        // Each template gets one main text item and one positioned text item, so the test can show
        // deletion takes only the doomed template's items.
        for (const QString& t : { doomed, kept }) {
            MainTextItem m;
            m.id = f.store.newItemId(ItemKind::MainText, t).value();
            m.templateId = t;
            m.name = m.content = QStringLiteral("正文");
            QVERIFY(f.store.addItem(m).ok());
            PositionedTextItem p;
            p.id = f.store.newItemId(ItemKind::PositionedText, t).value();
            p.templateId = t;
            p.name = p.content = QStringLiteral("姓名");
            QVERIFY(f.store.addItem(p).ok());
        }
        f.attach();
        f.click("超级按钮_删除模板");
        QCOMPARE(f.prompter.shown, QStringList { QStringLiteral("请选择要删除的模板！") });

        f.selectName(QStringLiteral("删"));
        // No answer is queued, so the confirmation is declined and both templates remain.
        f.click("超级按钮_删除模板");
        QCOMPARE(f.prompter.last(), QStringLiteral("确定要删除当前选中的模板么？"));
        QCOMPARE(f.listNames().size(), 2);

        f.prompter.answers.enqueue(true);
        f.click("超级按钮_删除模板");
        QCOMPARE(f.listNames(), QStringList { QStringLiteral("留") });
        // After deletion nothing is current, the panel is hidden and the main text grid is
        // emptied.
        QVERIFY(f.editing->currentTemplateId().isEmpty());
        QVERIFY(!f.find<QLineEdit>("编辑框_打印宽度")->isVisibleTo(f.window.get()));
        QCOMPARE(f.find<QTableWidget>("高级表格_主体内容组列表")->rowCount(), 0);
        QVERIFY(!f.store.loadTemplate(doomed).ok());
        QVERIFY(f.store.listItems(ItemKind::MainText, doomed)->isEmpty());
        QVERIFY(f.store.listItems(ItemKind::PositionedText, doomed)->isEmpty());
        QCOMPARE(f.store.listItems(ItemKind::MainText, kept)->size(), 1);
        QCOMPARE(f.store.listItems(ItemKind::PositionedText, kept)->size(), 1);
    }

    void refreshShowsNewRowsAndKeepsTheSelection()
    {
        EditingFixture f;
        QVERIFY(f.opened);
        const QString id = f.storeTemplate(QStringLiteral("一"));
        f.attach();
        f.selectRow(0);
        // The second template goes into the store after attach, so only the refresh can list it;
        // the current id must survive the reload.
        f.storeTemplate(QStringLiteral("二"));
        f.click("超级按钮_刷新模板");
        QCOMPARE(f.listNames(), (QStringList { QStringLiteral("一"), QStringLiteral("二") }));
        QCOMPARE(f.editing->currentTemplateId(), id);
    }

    void panelShowsNothingWithoutATemplateAndSavesOnlyOnRequest()
    {
        EditingFixture f;
        QVERIFY(f.opened);
        const QString first = f.storeTemplate(QStringLiteral("一"), 250, 180);
        f.storeTemplate(QStringLiteral("二"));
        f.attach();
        auto* width = f.find<QLineEdit>("编辑框_打印宽度");
        // The panel stays hidden until a template is selected, and saving without one only shows a
        // message.
        QVERIFY(!width->isVisibleTo(f.window.get()));
        f.click("超级按钮_保存基本属性");
        QCOMPARE(f.prompter.shown, QStringList { QStringLiteral("请先在模板列表中选择模板！") });

        f.selectRow(0);
        QVERIFY(width->isVisibleTo(f.window.get()));
        QCOMPARE(width->text(), QStringLiteral("250"));
        // Another template asks about the edits first; let go, they are dropped.
        width->setText(QStringLiteral("260"));
        f.prompter.saveChoices << Prompter::SaveChoice::Discard;
        // Switching templates with an unsaved edit asks first; the queued Discard drops the edit,
        // so row 0 reloads 250 and the store is untouched.
        f.selectRow(1);
        QCOMPARE(f.prompter.last(), QStringLiteral("当前修改尚未保存，是否保存？"));
        f.selectRow(0);
        QCOMPARE(width->text(), QStringLiteral("250"));
        QCOMPARE(f.store.loadTemplate(first)->printWidth, 250);

        width->setText(QStringLiteral("260"));
        f.find<QLineEdit>("编辑框_内容字距")->setText(QStringLiteral("1.5"));
        QSignalSpy changed(f.editing, &TemplateEditing::certificateChanged);
        f.click("超级按钮_保存基本属性");
        QCOMPARE(f.prompter.last(), QStringLiteral("模板基本属性保存完毕！"));
        QCOMPARE(f.store.loadTemplate(first)->printWidth, 260);
        QCOMPARE(f.store.loadTemplate(first)->letterSpacing, 1.5);
        // Saving the panel writes its sizes and spacings but keeps the name, and emits
        // certificateChanged exactly once.
        QCOMPARE(f.store.loadTemplate(first)->name, QStringLiteral("一"));
        QCOMPARE(changed.size(), 1);

        // A page without a width cannot be printed: refused like the dialog refuses it.
        width->clear();
        f.click("超级按钮_保存基本属性");
        QCOMPARE(f.prompter.last(), kSizeMessage);
        QCOMPARE(f.store.loadTemplate(first)->printWidth, 260);
    }

    void aRejectedWriteTellsTheUserAndChangesNothing()
    {
        EditingFixture f;
        QVERIFY(f.opened);
        f.storeTemplate(QStringLiteral("一"));
        f.attach();
        f.selectRow(0);
        f.find<QLineEdit>("编辑框_打印宽度")->setText(QStringLiteral("260"));
        // Closing the store makes every later write and id allocation fail.
        f.store.close();
        f.click("超级按钮_保存基本属性");
        QCOMPARE(f.prompter.shown, QStringList { QStringLiteral("数据保存失败，数据库中的内容未作任何改动！") });
        f.prompter.answers.enqueue(true);
        f.click("超级按钮_删除模板");
        QCOMPARE(f.prompter.last(), QStringLiteral("删除失败，数据库中的内容未作任何改动！"));
        // Without an identifier there is no dialog to open.
        f.click("超级按钮_添加模板");
        QCOMPARE(f.prompter.last(), QStringLiteral("读取模板数据失败！"));
        // After reopening, the store still holds the single template with its original width,
        // proving the failed save and delete changed nothing.
        QVERIFY(f.store.openDefault().ok());
        QCOMPARE(f.store.listTemplates()->size(), 1);
        QCOMPARE(f.store.listTemplates()->first().name, QStringLiteral("一"));
        QCOMPARE(f.store.loadTemplate(f.editing->currentTemplateId())->printWidth, 238);
    }
};

MOJIAN_TEST(TestTemplateList)
#include "tst_TemplateList.moc"
