#include "EditingFixture.h"
#include "TestRegistry.h"

#define ZX_USE_UTF8
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <ZXing/ReadBarcode.h>

namespace {


// What zxing-cpp reads in the form's preview picture, of any of the formats it knows.
QString barcodePreviewText(QWidget* form)
{
    const QPixmap shown = in<QLabel>(form, "图片框_条形码预览")->pixmap();
    if (shown.isNull())
        return {};
    const QImage grey = shown.toImage().convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(
        grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, int(grey.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setTryHarder(true));
    return result.isValid() ? QString::fromStdString(result.text()) : QStringLiteral("(unreadable)");
}

void setBarcodeContent(QWidget* form, const QString& text)
{
    in<QPlainTextEdit>(form, "编辑框_条形码文本")->setPlainText(text);
}

} // namespace

class TestBarcodeItems : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The add dialog checks content, name and the symbology's demands in that order, shows the
    // symbol it will draw, and stores the item; the grid lists it.
    void addChecksThenStoresTheItem()
    {
        EditingFixture f;
        QVERIFY(f.opened);
        const QString templateId = f.attachWithTemplate(QStringLiteral("工作证"));
        QString id;
        QStringList messages;
        QStringList previews;
        bool ran = false;
        onNextDialog([&](QDialog* d) {
            ran = true;
            QCOMPARE(d->windowTitle(), QStringLiteral("添加条形码"));
            QCOMPARE(in<QLineEdit>(d, "编辑框_所属模板")->text(), QStringLiteral("工作证"));
            id = in<QLineEdit>(d, "编辑框_条形码编号")->text();
            QVERIFY(id.startsWith(QStringLiteral("TM")));
            auto* symbology = in<QComboBox>(d, "组合框_条形码码制");
            QCOMPARE(symbology->count(), 10);
            QCOMPARE(symbology->currentText(), QStringLiteral("Code 128"));
            QCOMPARE(in<QLineEdit>(d, "编辑框_条形码宽度")->text(), QStringLiteral("40"));
            QCOMPARE(in<QLineEdit>(d, "编辑框_条形码高度")->text(), QStringLiteral("15"));
            QVERIFY(in<QCheckBox>(d, "选择框_条形码显示文字")->isChecked());
            QVERIFY(in<QCheckBox>(d, "选择框_条形码是否显示")->isChecked());

            EditingFixture::click(d, "按钮_保存条形码");
            symbology->setCurrentText(QStringLiteral("EAN-13"));
            setBarcodeContent(d, QStringLiteral("6901234567893"));
            EditingFixture::click(d, "按钮_保存条形码");
            in<QLineEdit>(d, "编辑框_条形码项目名称")->setText(QStringLiteral("商品码"));
            EditingFixture::click(d, "按钮_保存条形码");
            QVERIFY(d->isVisible());
            messages = f.prompter.shown;
            // Without its check digit the content is complete. (An EAN-13 of 113 modules in
            // the preview's 228 pixels is too fine for a reader; a QR symbol of the same
            // digits shows that the preview follows the controls.)
            setBarcodeContent(d, QStringLiteral("690123456789"));
            symbology->setCurrentText(QStringLiteral("QR Code"));
            EditingFixture::click(d, "按钮_生成条形码预览");
            previews << barcodePreviewText(d);
            symbology->setCurrentText(QStringLiteral("EAN-13"));
            auto* turn = in<QComboBox>(d, "组合框_条形码旋转");
            QStringList turns;
            for (int i = 0; i < turn->count(); ++i)
                turns << turn->itemText(i);
            QCOMPARE(turns, (QStringList { QStringLiteral("0°"), QStringLiteral("90°"), QStringLiteral("180°"), QStringLiteral("270°") }));
            turn->setCurrentIndex(1);
            EditingFixture::click(d, "按钮_保存条形码");
            QVERIFY(!d->isVisible());
        });
        f.click("超级按钮_添加条形码");
        QVERIFY(ran);
        QCOMPARE(messages,
            (QStringList { QStringLiteral("条形码内容不能为空！"), QStringLiteral("还是给当前条形码一个名称吧！"),
                QStringLiteral("EAN-13 校验位错误：最后一位应为 2，内容中是 3") }));
        QCOMPARE(previews, QStringList { QStringLiteral("690123456789") });
        auto* grid = f.find<QTableWidget>("高级表格_条形码信息组列表");
        QCOMPARE(EditingFixture::column(grid, 0), QStringList { id });
        QCOMPARE(EditingFixture::column(grid, 2), QStringList { QStringLiteral("690123456789") });
        const BarcodeItem stored = f.store.loadBarcode(id).value();
        QCOMPARE(stored.templateId, templateId);
        QCOMPARE(stored.symbology, QStringLiteral("EAN-13"));
        QCOMPARE(stored.rotation, 90);
        QCOMPARE(stored.width, 40.0);
        QVERIFY(stored.visible);
    }

    // A content naming a sheet column is checked row by row at output time, not as typed; the
    // panel opens on a stored item, saves it, and the item is deleted after the question.
    void panelEditsAndDeletes()
    {
        EditingFixture f;
        QVERIFY(f.opened);
        const QString templateId = f.storeTemplate(QStringLiteral("工作证"));
        BarcodeItem item;
        item.id = f.store.newItemId(ItemKind::Barcode, templateId).value();
        item.templateId = templateId;
        item.name = QStringLiteral("工号");
        item.content = QStringLiteral("42"); // short enough for a reader in the preview's pixels
        item.symbology = QStringLiteral("Code 39");
        item.x = 20;
        item.y = 100;
        item.width = 50;
        item.height = 18;
        QVERIFY(f.store.addItem(item).ok());
        f.attach();
        f.selectRow(0);
        auto* grid = f.find<QTableWidget>("高级表格_条形码信息组列表");
        grid->setCurrentCell(0, 0);
        f.click("超级按钮_编辑条形码");
        QFrame* panel = f.window->panels[ItemKind::Barcode];
        QVERIFY(panel->isVisible());
        QCOMPARE(in<QComboBox>(panel, "组合框_条形码码制")->currentText(), QStringLiteral("Code 39"));
        QCOMPARE(barcodePreviewText(panel), QStringLiteral("42"));

        // The placeholder's braces are no Code 39 characters, and need not be.
        setBarcodeContent(panel, QStringLiteral("{工号}"));
        in<QComboBox>(panel, "组合框_条形码码制")->setCurrentText(QStringLiteral("Data Matrix"));
        f.click("超级按钮_保存条形码信息");
        QCOMPARE(f.prompter.shown, QStringList { QStringLiteral("条形码信息保存完毕！") });
        const BarcodeItem stored = f.store.loadBarcode(item.id).value();
        QCOMPARE(stored.content, QStringLiteral("{工号}"));
        QCOMPARE(stored.symbology, QStringLiteral("Data Matrix"));

        f.prompter.clear();
        f.prompter.answers.enqueue(true);
        f.click("超级按钮_删除条形码");
        QCOMPARE(grid->rowCount(), 0);
        QVERIFY(f.store.listItems(ItemKind::Barcode, templateId)->isEmpty());
    }
};

MOJIAN_TEST(TestBarcodeItems)
#include "tst_BarcodeItems.moc"
