/*
 * Gives, for each record type, its ordered list of table columns; each entry joins a column name,
 * a pointer to the record's member and an optional role. Each list is built once into a
 * function-local static and then returned by reference. The item lists are put together by item
 * from the kind's own columns, followed by the shared type-face, fitting and placement groups in a
 * fixed order. A column's place in a list therefore follows from that composition.
 */
#include "store/RecordColumns.h"

#include <type_traits>

namespace RecordColumns {
namespace {

// An item's table: its identifier and 模板编号, the kind's own columns, then 是否显示 and ID.
template <class R> QList<Column<R>> item(QStringView identifier, const QList<Column<R>>& own)
{
    // The identifier column's name differs by kind and is passed in. Within this helper, only it
    // and 模板编号 are given roles (Identifier and Owner).
    QList<Column<R>> columns { { identifier, &R::id, Role::Identifier }, { u"模板编号", &R::templateId, Role::Owner } };
    columns += own;
    // 是否显示 and ID close every item list, after the own columns and whatever groups were added to
    // them.
    columns.append(Column<R> { u"是否显示", &R::visible });
    columns.append(Column<R> { u"ID", &R::rowId });
    return columns;
}

// The type face columns both kinds of text end their own columns with.
template <class R> QList<Column<R>> typeFace()
{
    return {
        { u"是否下划线", &R::underline },
        { u"是否加粗", &R::bold },
        { u"是否删除线", &R::strikeOut },
        { u"是否倾斜", &R::italic },
    };
}

// How a text item fits its box: columns added after the first version, which a database
// made by that version gains when it is opened (StoreSchema::addLaterColumns).
template <class R> QList<Column<R>> fitting()
{
    QList<Column<R>> columns {
        { u"超出宽度时", &R::overflow },
        { u"最小字号", &R::minFontSize },
        { u"最多行数", &R::maxLines },
    };
    // Only the positioned text gets 文本高度, so the main text has three fitting columns and the
    // positioned text four.
    if constexpr (std::is_same_v<R, PositionedTextItem>)
        columns.append({ u"文本高度", &R::height });
    return columns;
}

// Where an item stands among the others on the board and whether it is held in place: columns
// added later, as the fitting ones.
template <class R> QList<Column<R>> placement()
{
    // Added for positioned text, picture, QR and barcode items; the main text list has no
    // placement columns.
    return {
        { u"层次", &R::layer },
        { u"锁定位置", &R::locked },
    };
}

} // namespace

template <> const QList<Column<TemplateRecord>>& of<TemplateRecord>()
{
    using R = TemplateRecord;
    // The template list does not go through item: it has no 模板编号, 是否显示 or ID, and only 编号 carries
    // a role.
    static const QList<Column<R>> columns {
        { u"编号", &R::id, Role::Identifier },
        { u"模板名称", &R::name },
        { u"证书纸型", &R::paperType },
        { u"打印宽度", &R::printWidth },
        { u"打印高度", &R::printHeight },
        { u"纸张方向", &R::orientation },
        { u"排版方式", &R::layout },
        { u"对齐方式", &R::alignment },
        { u"内容宽度", &R::contentWidth },
        { u"内容行距", &R::lineSpacing },
        { u"内容字距", &R::letterSpacing },
        { u"横坐标", &R::x },
        { u"纵坐标", &R::y },
        { u"纵排时字母数字旋转90度", &R::rotateLatinInVertical },
        { u"证书背景", &R::background },
        { u"预置画板宽度", &R::presetBoardWidth },
        { u"预置画板高度", &R::presetBoardHeight },
    };
    return columns;
}

template <> const QList<Column<MainTextItem>>& of<MainTextItem>()
{
    using R = MainTextItem;
    // Main text: 主体编号 and 模板编号, six own columns, four type-face, three fitting, then 是否显示 and ID,
    // 17 columns in all.
    static const QList<Column<R>> columns = item<R>(u"主体编号",
        QList<Column<R>> {
            { u"项目名称", &R::name },
            { u"主体内容", &R::content },
            { u"主体字体", &R::font },
            { u"主体字号", &R::fontSize },
            { u"主体字色", &R::colour },
            { u"主体角度", &R::angle },
        } + typeFace<R>() + fitting<R>());
    return columns;
}

template <> const QList<Column<PositionedTextItem>>& of<PositionedTextItem>()
{
    using R = PositionedTextItem;
    // Positioned text: two leading columns, fifteen own, four type-face, four fitting, two
    // placement and two closing, 29 in all.
    static const QList<Column<R>> columns = item<R>(u"文本编号",
        QList<Column<R>> {
            { u"项目名称", &R::name },
            { u"文本内容", &R::content },
            { u"文本字体", &R::font },
            { u"文本字号", &R::fontSize },
            { u"文本字色", &R::colour },
            { u"文本角度", &R::angle },
            { u"文本字距", &R::letterSpacing },
            { u"文本行距", &R::lineSpacing },
            { u"文本宽度", &R::width },
            { u"横坐标", &R::x },
            { u"纵坐标", &R::y },
            { u"横排整体角度偏转", &R::rotateWhole },
            { u"是否竖排", &R::vertical },
            { u"字母数字翻转90度", &R::rotateLatin },
            { u"是否居中", &R::centred },
        } + typeFace<R>() + fitting<R>() + placement<R>());
    return columns;
}

template <> const QList<Column<PictureItem>>& of<PictureItem>()
{
    using R = PictureItem;
    // Picture: 编号 and 模板编号, seven own, two placement, then 是否显示 and ID, 13 in all.
    static const QList<Column<R>> columns = item<R>(u"编号",
        QList<Column<R>> {
            { u"名称", &R::name },
            { u"路径", &R::path },
            { u"内容", &R::content },
            { u"横坐标", &R::x },
            { u"纵坐标", &R::y },
            { u"宽度", &R::width },
            { u"高度", &R::height },
        } + placement<R>());
    return columns;
}

template <> const QList<Column<QrItem>>& of<QrItem>()
{
    using R = QrItem;
    // QR code: two leading, ten own, two placement and two closing, 16 in all; its identifier
    // column is 编号, as for pictures.
    static const QList<Column<R>> columns = item<R>(u"编号",
        QList<Column<R>> {
            { u"项目名称", &R::name },
            { u"二维码内容", &R::content },
            { u"二维码图片", &R::image },
            { u"横坐标", &R::x },
            { u"纵坐标", &R::y },
            { u"显示尺寸", &R::displaySize },
            { u"二维码尺寸", &R::pixelSize },
            { u"二维码版本", &R::version },
            { u"纠错级别", &R::level },
            { u"是否背景透明", &R::transparent },
        } + placement<R>());
    return columns;
}

template <> const QList<Column<BarcodeItem>>& of<BarcodeItem>()
{
    using R = BarcodeItem;
    // Barcode: two leading, fourteen own, two placement and two closing, 20 in all.
    static const QList<Column<R>> columns = item<R>(u"编号",
        QList<Column<R>> {
            { u"项目名称", &R::name },
            { u"条形码内容", &R::content },
            { u"码制", &R::symbology },
            { u"横坐标", &R::x },
            { u"纵坐标", &R::y },
            { u"宽度", &R::width },
            { u"高度", &R::height },
            { u"符号尺寸", &R::symbolSize },
            { u"是否留静区", &R::quietZone },
            { u"是否显示文字", &R::showText },
            { u"文字字体", &R::textFont },
            { u"文字字号", &R::textSize },
            { u"旋转角度", &R::rotation },
            { u"是否背景透明", &R::transparent },
        } + placement<R>());
    return columns;
}

} // namespace RecordColumns
