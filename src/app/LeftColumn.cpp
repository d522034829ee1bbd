/*
 * Builds the left column at fixed design coordinates, from top to bottom: the template-list bar
 * and its framed list, an indicator and caption, the properties column, and the data-source frame
 * with its two radio buttons, three push buttons and status label. No signal is connected here.
 * The code behind the controls finds them by their object names, so those names must stay as they
 * are. resizeEvent is the only layout after construction: it gives the properties column whatever
 * height the group has beyond the fixed parts, and moves the data-source frame to just below it.
 */
#include "app/LeftColumn.h"

#include "widgets/Artwork.h"
#include "widgets/LineFrame.h"
#include "widgets/PictureButton.h"
#include "app/PropertiesColumn.h"
#include "widgets/WidgetKit.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {
// The one grey used for every frame line in the column.
const QColor kLine(0xC0, 0xC0, 0xC0);
}

LeftColumn::LeftColumn(QWidget* parent)
    : QGroupBox(parent)
{
    setObjectName(QStringLiteral("分组框1"));
    buildTemplateList();

    auto* indicator = WidgetKit::label(this, QStringLiteral("图片框_模板属性指示"), QString(), QRect(8, 224, 32, 20));
    indicator->setPixmap(QPixmap(Artwork::picture("indicator")));
    // The caption runs to the right edge of the properties column below it.
    QLabel* title = WidgetKit::label(this, QStringLiteral("标签_属性列表标题"),
        QStringLiteral(" 模板属性（选中模板后再操作）"), QRect(40, 222, 280, 24));
    // A label paints its palette's Window colour only when it fills its background.
    title->setAutoFillBackground(true);
    QPalette pal = title->palette();
    pal.setColor(QPalette::Window, QColor(0x94, 0xBC, 0x9A));
    title->setPalette(pal);

    m_properties = new PropertiesColumn(this);
    // 418 is the height until the first resize. The data-source frame's design y of 672 follows
    // from it: 246 + 418 + 8, the same sum resizeEvent computes.
    m_properties->setGeometry(7, PropertiesTop, 313, 418);
    buildDataSource();
}

void LeftColumn::buildTemplateList()
{
    // The list's bar and frame reach the right edge of the properties column below them (the
    // design leaves them 16 pixels short), and the list sits evenly inside its frame.
    auto* bar = new LineFrame(this, kLine);
    WidgetKit::place(bar, QStringLiteral("外形框_模板列表菜单框"), QRect(8, 14, 312, 34));
    WidgetKit::label(bar, QStringLiteral("标签1"), QStringLiteral("模板列表"), QRect(8, 6, 72, 24));
    // The bar's four buttons are created without connections; their object names are how they are
    // reached.
    WidgetKit::pictureButton(bar, QStringLiteral("超级按钮_刷新模板"), QRect(133, 6, 24, 24),
        QStringLiteral("刷新模板列表"), Artwork::picture("refresh"));
    WidgetKit::pictureButton(bar, QStringLiteral("超级按钮_添加模板"), QRect(170, 6, 24, 24),
        QStringLiteral("添加新模板"), Artwork::picture("template-add"));
    WidgetKit::pictureButton(bar, QStringLiteral("超级按钮_修改模板"), QRect(210, 6, 24, 24),
        QStringLiteral("修改当前选中模板"), Artwork::picture("template-edit"));
    WidgetKit::pictureButton(bar, QStringLiteral("超级按钮_删除模板"), QRect(250, 6, 24, 24),
        QStringLiteral("删除当前选中模板"), Artwork::picture("template-delete"));

    auto* frame = new LineFrame(this, kLine);
    WidgetKit::place(frame, QStringLiteral("外形框_模板列表外框"), QRect(8, 48, 312, 168));
    m_list = new QListWidget(frame);
    // A 4-pixel inset on every side: 312 − 8 = 304 wide and 168 − 8 = 160 high.
    WidgetKit::place(m_list, QStringLiteral("列表框1"), QRect(4, 4, 304, 160));
}

void LeftColumn::buildDataSource()
{
    // Kept as a member because resizeEvent moves it.
    m_buttonArea = new LineFrame(this, kLine);
    WidgetKit::place(m_buttonArea, QStringLiteral("外形框_按钮区"), QRect(8, 672, 312, 90));
    auto* source = new LineFrame(m_buttonArea, kLine);
    WidgetKit::place(source, QStringLiteral("外形框_数据源"), QRect(8, 8, 296, 74));

    auto* none = new QRadioButton(QStringLiteral("无数据源"), source);
    WidgetKit::place(none, QStringLiteral("单选框_本地"), QRect(9, 8, 72, 16));
    // The two radio buttons share a parent, so Qt's auto-exclusivity keeps exactly one of them
    // checked, starting with this one.
    none->setChecked(true);
    auto* external = new QRadioButton(QStringLiteral("外部数据"), source);
    WidgetKit::place(external, QStringLiteral("单选框_外部"), QRect(186, 8, 69, 16));

    auto button = [source](const QString& name, const QString& caption, const QRect& geometry) {
        auto* b = new QPushButton(caption, source);
        WidgetKit::place(b, name, geometry);
        // Not auto-default, so none of these buttons becomes the default button that Enter
        // presses.
        b->setAutoDefault(false);
    };
    button(QStringLiteral("按钮_导入EXCLE"), QStringLiteral("从EXCEL导入"), QRect(8, 28, 91, 20));
    button(QStringLiteral("按钮_上一条"), QStringLiteral("上一条"), QRect(150, 28, 48, 20));
    button(QStringLiteral("按钮_下一条"), QStringLiteral("下一条"), QRect(219, 28, 48, 20));
    // Under the buttons: which workbook is loaded and which of its rows is current.
    QLabel* state = WidgetKit::label(source, QStringLiteral("标签_数据源状态"), QString(), QRect(9, 52, 280, 16));
    // Plain text, so a workbook name is shown as written and never read as markup.
    state->setTextFormat(Qt::PlainText);
}

void LeftColumn::resizeEvent(QResizeEvent* event)
{
    // Example: a group 770 high gives 770 − 246 − 106 = 418 and puts the frame at 672. The
    // window's minimum size keeps the group at least 246 + 200 + 106 high, so the 200 floor is
    // reached only at that minimum.
    const int propertiesHeight = qMax(MinPropertiesHeight, height() - PropertiesTop - BelowProperties);
    m_properties->setGeometry(7, PropertiesTop, 313, propertiesHeight);
    m_buttonArea->move(8, PropertiesTop + propertiesHeight + 8);
    QGroupBox::resizeEvent(event);
}
