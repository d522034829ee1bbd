/*
 * Builds the adapter of each item kind that the properties column offers. Every factory fills an
 * ItemGroupControls with the object names of that kind's buttons, grid, panel and place-and-size
 * boxes. It pairs this with an AddDialogLayout and hands both, with the store's loader for the
 * record type, to a TypedItemKind over the kind's record and form. The picture kind uses a
 * subclass so that its add dialog lays the form out differently from the panel. available()
 * gathers all five in a fixed order, and fillFrame copies a rectangle drawn on the page into
 * whichever of a form's place and size boxes the kind names.
 */
#include "editing/ItemKinds.h"

#include "editing/BarcodeForm.h"
#include "editing/MainTextForm.h"
#include "editing/PictureForm.h"
#include "editing/PositionedTextForm.h"
#include "editing/QrForm.h"
#include "editing/TypedItemKind.h"
#include "editing/NumberInput.h"

#include <QLineEdit>
#include <algorithm>
#include <cmath>

std::unique_ptr<ItemKindAdapter> ItemKinds::mainText()
{
    // Main text names no place or size boxes, so fillFrame leaves its form untouched when a frame
    // is drawn for it.
    ItemGroupControls c;
    c.addButton = QStringLiteral("超级按钮_添加主体");
    c.editButton = QStringLiteral("超级按钮_编辑主体");
    c.deleteButton = QStringLiteral("超级按钮_删除主体");
    c.grid = QStringLiteral("高级表格_主体内容组列表");
    c.panel = QStringLiteral("外形框_主体项目属性编辑");
    c.panelSave = QStringLiteral("超级按钮_保存主体内容属性");
    c.panelClose = QStringLiteral("超级按钮_关闭主体内容属性面板");
    c.panelSavedMessage = QStringLiteral("主体项目信息保存完毕！");
    // The dialog's frame carries the editor panel's name; false keeps the owner box above the
    // frame rather than inside it.
    const AddDialogLayout dialog { QStringLiteral("添加主体项目"), QSize(228, 478),
        QStringLiteral("外形框_主体项目属性编辑"), QStringLiteral("按钮_保存主体项目"), false };
    return std::make_unique<TypedItemKind<MainTextItem, MainTextForm>>(
        ItemKind::MainText, c, dialog, &TemplateStore::loadMainText);
}

std::unique_ptr<ItemKindAdapter> ItemKinds::positionedText()
{
    ItemGroupControls c;
    c.addButton = QStringLiteral("超级按钮_添加其他文本");
    c.editButton = QStringLiteral("超级按钮_编辑其他文本");
    c.deleteButton = QStringLiteral("超级按钮_删除其他文本");
    c.grid = QStringLiteral("高级表格_其他文本组列表");
    c.panel = QStringLiteral("外形框_其他文本属性编辑");
    c.panelSave = QStringLiteral("超级按钮_保存其他文本属性");
    c.panelClose = QStringLiteral("超级按钮_关闭其他文本属性面板");
    c.panelSavedMessage = QStringLiteral("其他文本项目属性保存完毕！");
    // No heightBox is named for positioned text, so fillFrame writes only x, y and width into its
    // form.
    c.xBox = QStringLiteral("编辑框_其他文本横位");
    c.yBox = QStringLiteral("编辑框_其他文本竖位");
    c.widthBox = QStringLiteral("编辑框_其他文本宽度");
    // Positioned text is the one kind here that passes true, putting the owner box at the top
    // inside the frame.
    const AddDialogLayout dialog { QStringLiteral("添加定位文本项目"), QSize(278, 559),
        QStringLiteral("外形框_其他文本属性编辑"), QStringLiteral("按钮_保存其他文本"), true };
    return std::make_unique<TypedItemKind<PositionedTextItem, PositionedTextForm>>(
        ItemKind::PositionedText, c, dialog, &TemplateStore::loadPositionedText);
}

namespace {
// The add dialog stacks the picture's preview under the fields; the panel has it beside them.
class PictureKind : public TypedItemKind<PictureItem, PictureForm> {
public:
    using TypedItemKind::TypedItemKind;

protected:
    // PictureForm's AddDialog placement spaces the rows further apart and puts the preview below
    // the fields.
    PictureForm* newDialogForm() const override { return new PictureForm(nullptr, PictureForm::Placement::AddDialog); }
};
}

std::unique_ptr<ItemKindAdapter> ItemKinds::picture()
{
    ItemGroupControls c;
    c.addButton = QStringLiteral("超级按钮_添加印章图片");
    c.editButton = QStringLiteral("超级按钮_编辑印章图片");
    c.deleteButton = QStringLiteral("超级按钮_删除印章图片");
    c.grid = QStringLiteral("高级表格_印章图片组列表");
    c.panel = QStringLiteral("外形框_图片属性编辑");
    c.panelSave = QStringLiteral("超级按钮_保存图片属性");
    c.panelClose = QStringLiteral("超级按钮_关闭图片属性面板");
    c.panelSavedMessage = QStringLiteral("印章图片信息保存完毕！");
    c.xBox = QStringLiteral("编辑框_图片横位");
    c.yBox = QStringLiteral("编辑框_图片竖位");
    c.widthBox = QStringLiteral("编辑框_图片宽度");
    c.heightBox = QStringLiteral("编辑框_图片高度");
    const AddDialogLayout dialog { QStringLiteral("添加印章图片"), QSize(318, 575),
        QStringLiteral("外形框_图片属性编辑"), QStringLiteral("按钮_保存印章图片"), false };
    return std::make_unique<PictureKind>(ItemKind::Picture, c, dialog, &TemplateStore::loadPicture);
}

std::unique_ptr<ItemKindAdapter> ItemKinds::qrCode()
{
    ItemGroupControls c;
    c.addButton = QStringLiteral("超级按钮_添加二维码");
    c.editButton = QStringLiteral("超级按钮_编辑二维码");
    c.deleteButton = QStringLiteral("超级按钮_删除二维码");
    c.grid = QStringLiteral("高级表格_二维码信息组列表");
    c.panel = QStringLiteral("外形框_二维码属性编辑");
    c.panelSave = QStringLiteral("超级按钮_保存二维码信息");
    c.panelClose = QStringLiteral("超级按钮_关闭二维码编辑面板");
    c.panelSavedMessage = QStringLiteral("二维码信息保存完毕！");
    c.xBox = QStringLiteral("编辑框_二维码横位");
    c.yBox = QStringLiteral("编辑框_二维码竖位");
    // The QR code's one size box is its display size; fillFrame puts there the side of the square
    // that fits the drawn frame.
    c.widthBox = QStringLiteral("编辑框_二维码显示尺寸");
    const AddDialogLayout dialog { QStringLiteral("添加二维码"), QSize(304, 532),
        QStringLiteral("外形框_二维码属性编辑"), QStringLiteral("按钮_保存二维码"), false };
    return std::make_unique<TypedItemKind<QrItem, QrForm>>(ItemKind::Qr, c, dialog, &TemplateStore::loadQr);
}

std::unique_ptr<ItemKindAdapter> ItemKinds::barcode()
{
    ItemGroupControls c;
    c.addButton = QStringLiteral("超级按钮_添加条形码");
    c.editButton = QStringLiteral("超级按钮_编辑条形码");
    c.deleteButton = QStringLiteral("超级按钮_删除条形码");
    c.grid = QStringLiteral("高级表格_条形码信息组列表");
    c.panel = QStringLiteral("外形框_条形码属性编辑");
    c.panelSave = QStringLiteral("超级按钮_保存条形码信息");
    c.panelClose = QStringLiteral("超级按钮_关闭条形码编辑面板");
    c.panelSavedMessage = QStringLiteral("条形码信息保存完毕！");
    c.xBox = QStringLiteral("编辑框_条形码横位");
    c.yBox = QStringLiteral("编辑框_条形码竖位");
    c.widthBox = QStringLiteral("编辑框_条形码宽度");
    c.heightBox = QStringLiteral("编辑框_条形码高度");
    const AddDialogLayout dialog { QStringLiteral("添加条形码"), QSize(304, 554),
        QStringLiteral("外形框_条形码属性编辑"), QStringLiteral("按钮_保存条形码"), false };
    return std::make_unique<TypedItemKind<BarcodeItem, BarcodeForm>>(
        ItemKind::Barcode, c, dialog, &TemplateStore::loadBarcode);
}

// The caller receives the kinds in this order, which the header declares to be store order.
std::vector<std::unique_ptr<ItemKindAdapter>> ItemKinds::available()
{
    std::vector<std::unique_ptr<ItemKindAdapter>> kinds;
    kinds.push_back(mainText());
    kinds.push_back(positionedText());
    kinds.push_back(picture());
    kinds.push_back(qrCode());
    kinds.push_back(barcode());
    return kinds;
}

// Every value is rounded to hundredths of a millimetre, except a QR code's place, which is rounded
// to whole millimetres, and its width, which is the frame's shorter side. Take a frame at
// (12.3456, 7.8) that is 30.456 by 25.1: a picture gets 12.35, 7.8, 30.46 and 25.1, and a QR code
// gets 12, 8 and 25.1, its height box being unnamed.
void ItemKindAdapter::fillFrame(ItemForm* form, const ItemGroupControls& c, ItemKind kind, const QRectF& frame)
{
    const auto hundredths = [](double v) { return std::round(v * 100) / 100; };
    double x = hundredths(frame.x()), y = hundredths(frame.y());
    double w = hundredths(frame.width()), h = hundredths(frame.height());
    if (kind == ItemKind::Qr) {
        x = std::round(frame.x());
        y = std::round(frame.y());
        w = hundredths(std::min(frame.width(), frame.height()));
    }
    const std::pair<const QString*, double> boxes[] = {
        { &c.xBox, x },
        { &c.yBox, y },
        { &c.widthBox, w },
        { &c.heightBox, h },
    };
    // Boxes the kind leaves unnamed, or that the form lacks, are skipped; the rest show the value
    // without exponent or trailing zeros.
    for (const auto& [name, value] : boxes)
        if (!name->isEmpty())
            if (auto* box = form->findChild<QLineEdit*>(*name))
                box->setText(NumberInput::show(value));
}
