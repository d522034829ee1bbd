#include "store/RecordCodec.h"

#include "store/SqlStatement.h"

namespace {

QString c(const char16_t* name)
{
    return QString::fromUtf16(name);
}

// Colours keep their 24 bits; a stored value outside 32 bits cannot come from this program.
quint32 colour(qint64 stored)
{
    return quint32(stored & 0xFFFFFFFF);
}

} // namespace

void RecordCodec::bind(SqlStatement& st, const TemplateRecord& r)
{
    st.bind(c(u"编号"), r.id);
    st.bind(c(u"模板名称"), r.name);
    st.bind(c(u"证书纸型"), r.paperType);
    st.bind(c(u"打印宽度"), r.printWidth);
    st.bind(c(u"打印高度"), r.printHeight);
    st.bind(c(u"纸张方向"), r.orientation);
    st.bind(c(u"排版方式"), r.layout);
    st.bind(c(u"对齐方式"), r.alignment);
    st.bind(c(u"内容宽度"), r.contentWidth);
    st.bind(c(u"内容行距"), r.lineSpacing);
    st.bind(c(u"内容字距"), r.letterSpacing);
    st.bind(c(u"横坐标"), r.x);
    st.bind(c(u"纵坐标"), r.y);
    st.bind(c(u"纵排时字母数字旋转90度"), r.rotateLatinInVertical);
    st.bind(c(u"证书背景"), r.background);
    st.bind(c(u"预置画板宽度"), r.presetBoardWidth);
    st.bind(c(u"预置画板高度"), r.presetBoardHeight);
}

void RecordCodec::read(SqlStatement& st, TemplateRecord& r)
{
    r.id = st.text(c(u"编号"));
    r.name = st.text(c(u"模板名称"));
    r.paperType = st.text(c(u"证书纸型"));
    r.printWidth = int(st.integer(c(u"打印宽度")));
    r.printHeight = int(st.integer(c(u"打印高度")));
    r.orientation = st.text(c(u"纸张方向"));
    r.layout = st.text(c(u"排版方式"));
    r.alignment = st.text(c(u"对齐方式"));
    r.contentWidth = int(st.integer(c(u"内容宽度")));
    r.lineSpacing = st.real(c(u"内容行距"));
    r.letterSpacing = st.real(c(u"内容字距"));
    r.x = int(st.integer(c(u"横坐标")));
    r.y = int(st.integer(c(u"纵坐标")));
    r.rotateLatinInVertical = st.flag(c(u"纵排时字母数字旋转90度"));
    r.background = st.text(c(u"证书背景"));
    r.presetBoardWidth = st.real(c(u"预置画板宽度"));
    r.presetBoardHeight = st.real(c(u"预置画板高度"));
}

void RecordCodec::bind(SqlStatement& st, const MainTextItem& r)
{
    st.bind(c(u"主体编号"), r.id);
    st.bind(c(u"模板编号"), r.templateId);
    st.bind(c(u"项目名称"), r.name);
    st.bind(c(u"主体内容"), r.content);
    st.bind(c(u"主体字体"), r.font);
    st.bind(c(u"主体字号"), r.fontSize);
    st.bind(c(u"主体字色"), qint64(r.colour));
    st.bind(c(u"主体角度"), r.angle);
    st.bind(c(u"是否下划线"), r.underline);
    st.bind(c(u"是否加粗"), r.bold);
    st.bind(c(u"是否删除线"), r.strikeOut);
    st.bind(c(u"是否倾斜"), r.italic);
    st.bind(c(u"是否显示"), r.visible);
}

void RecordCodec::read(SqlStatement& st, MainTextItem& r)
{
    r.id = st.text(c(u"主体编号"));
    r.templateId = st.text(c(u"模板编号"));
    r.name = st.text(c(u"项目名称"));
    r.content = st.text(c(u"主体内容"));
    r.font = st.text(c(u"主体字体"));
    r.fontSize = st.real(c(u"主体字号"));
    r.colour = colour(st.integer(c(u"主体字色")));
    r.angle = st.real(c(u"主体角度"));
    r.underline = st.flag(c(u"是否下划线"));
    r.bold = st.flag(c(u"是否加粗"));
    r.strikeOut = st.flag(c(u"是否删除线"));
    r.italic = st.flag(c(u"是否倾斜"));
    r.visible = st.flag(c(u"是否显示"));
    r.rowId = st.integer(c(u"ID"));
}

void RecordCodec::bind(SqlStatement& st, const PositionedTextItem& r)
{
    st.bind(c(u"文本编号"), r.id);
    st.bind(c(u"模板编号"), r.templateId);
    st.bind(c(u"项目名称"), r.name);
    st.bind(c(u"文本内容"), r.content);
    st.bind(c(u"文本字体"), r.font);
    st.bind(c(u"文本字号"), r.fontSize);
    st.bind(c(u"文本字色"), qint64(r.colour));
    st.bind(c(u"文本角度"), r.angle);
    st.bind(c(u"文本字距"), r.letterSpacing);
    st.bind(c(u"文本行距"), r.lineSpacing);
    st.bind(c(u"文本宽度"), r.width);
    st.bind(c(u"横坐标"), r.x);
    st.bind(c(u"纵坐标"), r.y);
    st.bind(c(u"横排整体角度偏转"), r.rotateWhole);
    st.bind(c(u"是否竖排"), r.vertical);
    st.bind(c(u"字母数字翻转90度"), r.rotateLatin);
    st.bind(c(u"是否居中"), r.centred);
    st.bind(c(u"是否下划线"), r.underline);
    st.bind(c(u"是否加粗"), r.bold);
    st.bind(c(u"是否删除线"), r.strikeOut);
    st.bind(c(u"是否倾斜"), r.italic);
    st.bind(c(u"是否显示"), r.visible);
}

void RecordCodec::read(SqlStatement& st, PositionedTextItem& r)
{
    r.id = st.text(c(u"文本编号"));
    r.templateId = st.text(c(u"模板编号"));
    r.name = st.text(c(u"项目名称"));
    r.content = st.text(c(u"文本内容"));
    r.font = st.text(c(u"文本字体"));
    r.fontSize = st.real(c(u"文本字号"));
    r.colour = colour(st.integer(c(u"文本字色")));
    r.angle = st.real(c(u"文本角度"));
    r.letterSpacing = st.real(c(u"文本字距"));
    r.lineSpacing = st.real(c(u"文本行距"));
    r.width = st.real(c(u"文本宽度"));
    r.x = st.real(c(u"横坐标"));
    r.y = st.real(c(u"纵坐标"));
    r.rotateWhole = st.flag(c(u"横排整体角度偏转"));
    r.vertical = st.flag(c(u"是否竖排"));
    r.rotateLatin = st.flag(c(u"字母数字翻转90度"));
    r.centred = st.flag(c(u"是否居中"));
    r.underline = st.flag(c(u"是否下划线"));
    r.bold = st.flag(c(u"是否加粗"));
    r.strikeOut = st.flag(c(u"是否删除线"));
    r.italic = st.flag(c(u"是否倾斜"));
    r.visible = st.flag(c(u"是否显示"));
    r.rowId = st.integer(c(u"ID"));
}

void RecordCodec::bind(SqlStatement& st, const PictureItem& r)
{
    st.bind(c(u"编号"), r.id);
    st.bind(c(u"模板编号"), r.templateId);
    st.bind(c(u"名称"), r.name);
    st.bind(c(u"路径"), r.path);
    st.bindBlob(c(u"内容"), r.content);
    st.bind(c(u"横坐标"), r.x);
    st.bind(c(u"纵坐标"), r.y);
    st.bind(c(u"宽度"), r.width);
    st.bind(c(u"高度"), r.height);
    st.bind(c(u"是否显示"), r.visible);
}

void RecordCodec::read(SqlStatement& st, PictureItem& r)
{
    r.id = st.text(c(u"编号"));
    r.templateId = st.text(c(u"模板编号"));
    r.name = st.text(c(u"名称"));
    r.path = st.text(c(u"路径"));
    r.content = st.blob(c(u"内容"));
    r.x = st.real(c(u"横坐标"));
    r.y = st.real(c(u"纵坐标"));
    r.width = st.real(c(u"宽度"));
    r.height = st.real(c(u"高度"));
    r.visible = st.flag(c(u"是否显示"));
    r.rowId = st.integer(c(u"ID"));
}

void RecordCodec::bind(SqlStatement& st, const QrItem& r)
{
    st.bind(c(u"编号"), r.id);
    st.bind(c(u"模板编号"), r.templateId);
    st.bind(c(u"项目名称"), r.name);
    st.bind(c(u"二维码内容"), r.content);
    st.bindBlob(c(u"二维码图片"), r.image);
    st.bind(c(u"横坐标"), r.x);
    st.bind(c(u"纵坐标"), r.y);
    st.bind(c(u"显示尺寸"), r.displaySize);
    st.bind(c(u"二维码尺寸"), r.pixelSize);
    st.bind(c(u"二维码版本"), r.version);
    st.bind(c(u"纠错级别"), r.level);
    st.bind(c(u"是否背景透明"), r.transparent);
    st.bind(c(u"是否显示"), r.visible);
}

void RecordCodec::read(SqlStatement& st, QrItem& r)
{
    r.id = st.text(c(u"编号"));
    r.templateId = st.text(c(u"模板编号"));
    r.name = st.text(c(u"项目名称"));
    r.content = st.text(c(u"二维码内容"));
    r.image = st.blob(c(u"二维码图片"));
    r.x = int(st.integer(c(u"横坐标")));
    r.y = int(st.integer(c(u"纵坐标")));
    r.displaySize = st.real(c(u"显示尺寸"));
    r.pixelSize = int(st.integer(c(u"二维码尺寸")));
    r.version = int(st.integer(c(u"二维码版本")));
    r.level = int(st.integer(c(u"纠错级别")));
    r.transparent = st.flag(c(u"是否背景透明"));
    r.visible = st.flag(c(u"是否显示"));
    r.rowId = st.integer(c(u"ID"));
}
