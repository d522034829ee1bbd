/*
 * Exercises the QR items of the template editor through its widgets. The tests cover the add
 * dialog's starting values and lists, the order of its save checks, preview generation, and
 * reopening, resaving and deleting a stored item. Each test builds an EditingFixture and attaches
 * it to a template. It registers an onNextDialog callback that drives the dialog once it appears,
 * then clicks the button that opens it. Afterwards it checks the prompter's recorded messages, the
 * grid and the store. Symbols are checked by decoding them with RenderKit::decodeQr, so the
 * assertions concern the encoded text and the image size, not pixels.
 */
#include "../render/RenderKit.h"
#include "EditingFixture.h"
#include "TestRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {



// Decodes whatever symbol the preview label currently holds; a label without a pixmap gives an
// empty string, which lets callers compare "nothing shown" against QString().
QString qrPreviewText(QWidget* form)
{
    const QPixmap shown = in<QLabel>(form, "图片框_二维码预览")->pixmap();
    return shown.isNull() ? QString() : RenderKit::decodeQr(shown.toImage());
}

// setPlainText replaces any earlier text, so passing an empty string empties the content again.
void setQrContent(QWidget* form, const QString& text)
{
    in<QPlainTextEdit>(form, "编辑框_二维码文本")->setPlainText(text);
}

} // namespace

class TestQrItems : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theAddDialogStartsWithItsInitialValuesAndLists()
    {
        EditingFixture f;
        QVERIFY(f.opened);
        f.attachWithTemplate(QStringLiteral("会员证"));
        bool ran = false;
        // The flag is checked right after the click, so a dialog that never opened fails the test
        // instead of silently skipping the assertions inside the callback.
        onNextDialog([&](QDialog* d) {
            ran = true;
            QCOMPARE(d->windowTitle(), QStringLiteral("添加二维码"));
            QCOMPARE(d->size(), QSize(304, 532));
            QCOMPARE(in<QLineEdit>(d, "编辑框_所属模板")->text(), QStringLiteral("会员证"));
            QVERIFY(in<QLineEdit>(d, "编辑框_二维码编号")->text().startsWith(QStringLiteral("EW")));
            QCOMPARE(in<QLineEdit>(d, "编辑框_二维码横位")->text(), QStringLiteral("50"));
            QCOMPARE(in<QLineEdit>(d, "编辑框_二维码竖位")->text(), QStringLiteral("50"));
            QCOMPARE(in<QLineEdit>(d, "编辑框_二维码显示尺寸")->text(), QStringLiteral("10"));
            QCOMPARE(in<QLineEdit>(d, "编辑框_二维码尺寸")->text(), QStringLiteral("240"));
            QVERIFY(!in<QCheckBox>(d, "选择框_二维码是否背景透明")->isChecked());
            QVERIFY(in<QCheckBox>(d, "选择框_二维码是否显示")->isChecked()); // a new code is shown
            QCOMPARE(in<QLabel>(d, "图片框_二维码预览")->size(), QSize(225, 185));
            QCOMPARE(in<QAbstractButton>(d, "按钮_生成二维码预览")->text(), QStringLiteral("生成预览"));

            auto* level = in<QComboBox>(d, "组合框_二维码纠错");
            QCOMPARE(entries(level),
                (QStringList { QStringLiteral("0|低"), QStringLiteral("1|一般"), QStringLiteral("2|高"),
                    QStringLiteral("3|最高") }));
            QCOMPARE(level->currentText(), QStringLiteral("1|一般"));
            auto* version = in<QComboBox>(d, "组合框_二维码版本");
            const QStringList versions = entries(version);
            // Index 0 is the automatic choice and indexes 1 to 40 are the versions, whose edge
            // follows 17 + 4·v: version 1 gives 21, version 40 gives 177.
            QCOMPARE(versions.size(), 41);
            QCOMPARE(version->currentText(), QStringLiteral("0|自动"));
            QCOMPARE(versions.at(0), QStringLiteral("0|自动"));
            QCOMPARE(versions.at(1), QStringLiteral("1|版本_21×21"));
            QCOMPARE(versions.at(2), QStringLiteral("2|版本_25×25"));
            QCOMPARE(versions.at(40), QStringLiteral("40|版本_177×177"));
        });
        f.click("超级按钮_添加二维码");
        QVERIFY(ran);
    }

    void addChecksContentThenNameThenTheEncoderAndStoresTheItemHidden()
    {
        EditingFixture f;
        QVERIFY(f.opened);
        const QString templateId = f.attachWithTemplate(QStringLiteral("会员证"));
        QString id;
        QStringList messages;
        const QString longText = QString(40, QLatin1Char('A'));
        onNextDialog([&](QDialog* d) {
            id = in<QLineEdit>(d, "编辑框_二维码编号")->text();
            // Four saves in a row walk the checks one at a time: empty content, then missing name,
            // then the encoder refusing the content at the forced version, and finally a short
            // content that saves.
            EditingFixture::click(d, "按钮_保存二维码");
            setQrContent(d, longText);
            EditingFixture::click(d, "按钮_保存二维码");
            in<QLineEdit>(d, "编辑框_二维码项目名称")->setText(QStringLiteral("会员编号"));
            // Forty letters do not fit version 2 at level 一般.
            in<QComboBox>(d, "组合框_二维码版本")->setCurrentIndex(2);
            EditingFixture::click(d, "按钮_保存二维码");
            QVERIFY(d->isVisible());
            // The message list is captured before the last save so that the comparison after the
            // dialog closes shows the successful save added nothing.
            messages = f.prompter.shown;
            setQrContent(d, QStringLiteral("No.2024-017 张三"));
            EditingFixture::click(d, "按钮_保存二维码");
            QVERIFY(!d->isVisible());
        });
        f.click("超级按钮_添加二维码");
        QCOMPARE(messages,
            (QStringList { QStringLiteral("二维码内容不能为空！"), QStringLiteral("还是给当前二维码一个名称吧！"),
                QStringLiteral(
                    "二维码内容过长，当前版本和纠错级别下无法生成二维码，请减少内容、选择更高版本或降低纠错级别！") }));
        QCOMPARE(f.prompter.shown, messages); // the dialog closes without a message of its own

        // The grid lists the id, the name and the content in its first three columns.
        auto* grid = f.find<QTableWidget>("高级表格_二维码信息组列表");
        QCOMPARE(EditingFixture::column(grid, 0), QStringList { id });
        QCOMPARE(EditingFixture::column(grid, 1), QStringList { QStringLiteral("会员编号") });
        QCOMPARE(EditingFixture::column(grid, 2), QStringList { QStringLiteral("No.2024-017 张三") });
        const QrItem stored = f.store.loadQr(id).value();
        QCOMPARE(stored.templateId, templateId);
        QVERIFY(stored.visible); // shown on the page from the start
        QVERIFY(!stored.transparent);
        QCOMPARE(stored.x, 50);
        QCOMPARE(stored.y, 50);
        // These match the starting texts checked in the add dialog test, since the test never
        // edits them.
        QCOMPARE(stored.displaySize, 10.0);
        QCOMPARE(stored.pixelSize, 240);
        // The forced version 2 is kept even though the final content is much shorter than the one
        // that failed; level 1 is the default 1|一般 entry.
        QCOMPARE(stored.version, 2);
        QCOMPARE(stored.level, 1);
        // The symbol stored with the item is the one of the saved values.
        const QImage symbol = QImage::fromData(stored.image);
        // The stored picture's edge equals pixelSize, 240 here.
        QCOMPARE(symbol.size(), QSize(240, 240));
        QCOMPARE(RenderKit::decodeQr(symbol), QStringLiteral("No.2024-017 张三"));
    }

    // Saving needs no scratch file, and a content that names sheet columns is not measured
    // against the version by its placeholder text: each row brings its own value.
    void savingNeedsNoScratchFolderNorAFittingPlaceholder_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("symbolText"); // what the stored symbol reads; empty: none stored
        // A placeholder in braces saves at version 1 and level 最高 without any message, and no
        // picture is stored for it; the plain row stores a symbol that decodes back to its text.
        QTest::newRow("linked, version 1, level 最高") << "{证书编号}" << 1 << "";
        QTest::newRow("plain text, version 2") << "RY-2025-001" << 2 << "RY-2025-001";
    }
    void savingNeedsNoScratchFolderNorAFittingPlaceholder()
    {
        QFETCH(QString, content);
        QFETCH(int, version);
        QFETCH(QString, symbolText);
        EditingFixture f;
        QVERIFY(f.opened);
        f.attachWithTemplate(QStringLiteral("荣誉证书"));
        // The fixture's tmp folder is deleted before the dialog opens, so the save must succeed
        // without it.
        QVERIFY(QDir(f.folder.file(QStringLiteral("tmp"))).removeRecursively());
        QString id;
        bool closed = false;
        onNextDialog([&](QDialog* d) {
            id = in<QLineEdit>(d, "编辑框_二维码编号")->text();
            in<QLineEdit>(d, "编辑框_二维码项目名称")->setText(QStringLiteral("证书编号"));
            setQrContent(d, content);
            in<QComboBox>(d, "组合框_二维码版本")->setCurrentIndex(version);
            // Index 3 is the 3|最高 entry.
            in<QComboBox>(d, "组合框_二维码纠错")->setCurrentIndex(3);
            EditingFixture::click(d, "按钮_保存二维码");
            // Visibility is read inside the callback, while the dialog still exists.
            closed = !d->isVisible();
        });
        f.click("超级按钮_添加二维码");
        QVERIFY(f.prompter.shown.isEmpty());
        QVERIFY(closed);
        const QrItem stored = f.store.loadQr(id).value();
        QCOMPARE(stored.content, content);
        QCOMPARE(stored.version, version);
        // An empty image maps to an empty string, so the column's empty value means that no
        // picture is expected.
        QCOMPARE(stored.image.isEmpty() ? QString() : RenderKit::decodeQr(QImage::fromData(stored.image)), symbolText);
    }

    void twoPreviewsInARowShowTheSecondSymbol()
    {
        EditingFixture f;
        QVERIFY(f.opened);
        f.attachWithTemplate(QStringLiteral("会员证"));
        QStringList decodedTexts;
        QStringList messages;
        onNextDialog([&](QDialog* d) {
            // Previewing with empty content shows the message and leaves the label empty, which
            // the first decoded entry records as an empty string.
            EditingFixture::click(d, "按钮_生成二维码预览");
            messages = f.prompter.shown;
            decodedTexts << qrPreviewText(d);
            setQrContent(d, QStringLiteral("第一张证书"));
            EditingFixture::click(d, "按钮_生成二维码预览");
            decodedTexts << qrPreviewText(d);
            setQrContent(d, QStringLiteral("SECOND-0002"));
            EditingFixture::click(d, "按钮_生成二维码预览");
            decodedTexts << qrPreviewText(d);
            // Emptied again: the message, and the last symbol stays.
            setQrContent(d, QString());
            EditingFixture::click(d, "按钮_生成二维码预览");
            decodedTexts << qrPreviewText(d);
        });
        f.click("超级按钮_添加二维码");
        QCOMPARE(messages, QStringList { QStringLiteral("二维码内容文本不能为空!") });
        // Two messages in all: the first empty preview and the one after the content is emptied
        // again.
        QCOMPARE(f.prompter.shown, QStringList(2, QStringLiteral("二维码内容文本不能为空!")));
        QCOMPARE(decodedTexts,
            (QStringList { QString(), QStringLiteral("第一张证书"), QStringLiteral("SECOND-0002"),
                QStringLiteral("SECOND-0002") }));
    }

    void aStoredItemReopensWithItsEntriesAndSavesItsSymbolAnew()
    {
        EditingFixture f;
        QVERIFY(f.opened);
        const QString templateId = f.storeTemplate(QStringLiteral("会员证"));
        QrItem item;
        // The item goes straight into the store before attach, so the grid lists it when the
        // editor attaches.
        item.id = f.store.newItemId(ItemKind::Qr, templateId).value();
        item.templateId = templateId;
        item.name = QStringLiteral("网址");
        item.content = QStringLiteral("https://example.org/证书/17");
        item.x = 12;
        item.y = 140;
        item.displaySize = 18.5;
        item.pixelSize = 300;
        item.version = 5;
        item.level = 3;
        item.transparent = true;
        item.visible = true;
        QVERIFY(f.store.addItem(item).ok());
        f.attach();
        f.selectRow(0);

        auto* grid = f.find<QTableWidget>("高级表格_二维码信息组列表");
        // Selecting the QR row first lets the edit button open the panel for that item.
        grid->setCurrentCell(0, 0);
        f.click("超级按钮_编辑二维码");
        QFrame* panel = f.window->panels[ItemKind::Qr];
        QVERIFY(panel->isVisible());
        QCOMPARE(in<QComboBox>(panel, "组合框_二维码纠错")->currentText(), QStringLiteral("3|最高"));
        // Version 5 shows with its 37×37 edge, that is 17 + 4·5.
        QCOMPARE(in<QComboBox>(panel, "组合框_二维码版本")->currentText(), QStringLiteral("5|版本_37×37"));
        QCOMPARE(in<QLineEdit>(panel, "编辑框_二维码显示尺寸")->text(), QStringLiteral("18.5"));
        QCOMPARE(in<QLineEdit>(panel, "编辑框_二维码尺寸")->text(), QStringLiteral("300"));
        QVERIFY(in<QCheckBox>(panel, "选择框_二维码是否背景透明")->isChecked());
        // Stored without its picture (as the example template's is): the panel shows the symbol
        // its values make rather than an empty box.
        QCOMPARE(qrPreviewText(panel), QStringLiteral("https://example.org/证书/17"));

        setQrContent(panel, QStringLiteral("https://example.org/证书/18"));
        // Saving from the panel renders the symbol again from the new content at the stored pixel
        // size, 300×300.
        f.click("超级按钮_保存二维码信息");
        QCOMPARE(f.prompter.shown, QStringList { QStringLiteral("二维码信息保存完毕！") });
        const QrItem stored = f.store.loadQr(item.id).value();
        QCOMPARE(stored.level, 3);
        QCOMPARE(stored.version, 5);
        QVERIFY(stored.visible);
        const QImage symbol = QImage::fromData(stored.image);
        QCOMPARE(symbol.size(), QSize(300, 300));
        QCOMPARE(RenderKit::decodeQr(symbol), QStringLiteral("https://example.org/证书/18"));

        f.prompter.clear();
        // The queued true answers the delete confirmation; afterwards both the grid and the store
        // are empty.
        f.prompter.answers.enqueue(true);
        f.click("超级按钮_删除二维码");
        QCOMPARE(grid->rowCount(), 0);
        QVERIFY(f.store.listItems(ItemKind::Qr, templateId)->isEmpty());
    }
};

MOJIAN_TEST(TestQrItems)
#include "tst_QrItems.moc"
