/*
 * Builds the properties column from a table of six group designs. Each group gets a toggle button
 * and a header with a caption and picture buttons. Its body is a plain frame for the first group
 * and a three-column grid for the others. relayout stacks the groups from the top and runs again
 * when a group opens or closes, a grid gains or loses rows, or the column is resized. The stacked
 * content moves inside a clipping viewport by an offset taken from the scroll bar's 1..100
 * position; reveal and the wheel handler convert between pixels and positions the same way.
 */
#include "app/PropertiesColumn.h"

#include "widgets/Artwork.h"
#include "widgets/PictureButton.h"
#include "widgets/PropertyGroup.h"
#include "widgets/WidgetKit.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QWheelEvent>
#include <cmath>

namespace {

// A header button: object name, tooltip, picture key and x position inside the header.
struct ButtonDesign {
    const char16_t* name;
    const char16_t* hint;
    const char* picture;
    int x;
};

struct GroupDesign {
    const char16_t* toggle;
    const char16_t* toggleHint;
    const char16_t* header;
    const char16_t* label;
    const char16_t* caption;
    const char16_t* body;
    std::array<ButtonDesign, 3> buttons;
};

// The header labels share one place so that the captions line up.
const QRect kCaptionGeometry(6, 7, 118, 16);

// Entry 0 is the basic-properties group with a single button. Its other two button slots are
// value-initialised with a null name, so buildGroup skips them. The item groups have add, edit and
// delete buttons at x 128, 168 and 208.
const std::array<GroupDesign, PropertiesColumn::GroupCount> kGroups { {
    { u"超级按钮_基本属性开合", u"展开或收缩基本属性面板", u"外形框_基本属性标题", u"透明标签27", u"证书或证件基本属性",
        u"外形框_基本属性", { { { u"超级按钮_保存基本属性", u"保存模板基本属性值", "save", 232 } } } },
    { u"超级按钮_主体内容组开合", u"展开或收缩主体文本项目面板", u"外形框_主体内容组菜单", u"透明标签28",
        u"证书主体文本项目", u"高级表格_主体内容组列表",
        { { { u"超级按钮_添加主体", u"添加证书主体文本项目", "add", 128 },
            { u"超级按钮_编辑主体", u"打开文本属性编辑面板修改当前选中的文本项目", "edit", 168 },
            { u"超级按钮_删除主体", u"删除当前选中的文本项目", "delete", 208 } } } },
    { u"超级按钮_其他文本组开合", u"展开或收缩定位输出本项目组面板", u"外形框_其他文本组菜单", u"透明标签29",
        u"定位输出文本项目", u"高级表格_其他文本组列表",
        { { { u"超级按钮_添加其他文本", u"添加定位输出文本项目", "add", 128 },
            { u"超级按钮_编辑其他文本", u"打开定位文本属性编辑面板", "edit", 168 },
            { u"超级按钮_删除其他文本", u"删除当前选中的定位文本项目", "delete", 208 } } } },
    { u"超级按钮_印章图片组开合", u"展开或收缩印章与图片组面板", u"外形框_印章图片组菜单", u"透明标签30",
        u"印章或图片项目", u"高级表格_印章图片组列表",
        { { { u"超级按钮_添加印章图片", u"添加印章或其他图片项目", "add", 128 },
            { u"超级按钮_编辑印章图片", u"打开图片属性编辑面板", "edit", 168 },
            { u"超级按钮_删除印章图片", u"删除当前选中的图片项目", "delete", 208 } } } },
    { u"超级按钮_二维码信息组开合", u"展开或收缩二维码项目面板", u"外形框_二维码信息组菜单", u"透明标签31",
        u"二维码项目", u"高级表格_二维码信息组列表",
        { { { u"超级按钮_添加二维码", u"添加新的二维码项目", "add", 128 },
            { u"超级按钮_编辑二维码", u"打开二维码属性编辑面板", "edit", 168 },
            { u"超级按钮_删除二维码", u"删除当前选中的二维码项目", "delete", 208 } } } },
    { u"超级按钮_条形码信息组开合", u"展开或收缩条形码项目面板", u"外形框_条形码信息组菜单", u"透明标签_条形码项目",
        u"条形码项目", u"高级表格_条形码信息组列表",
        { { { u"超级按钮_添加条形码", u"添加新的条形码项目", "add", 128 },
            { u"超级按钮_编辑条形码", u"打开条形码属性编辑面板", "edit", 168 },
            { u"超级按钮_删除条形码", u"删除当前选中的条形码项目", "delete", 208 } } } },
} };

QString str(const char16_t* s)
{
    return QString::fromUtf16(s);
}

// `pictures` only changes the third heading; buildGroup passes true for group index 3 alone.
QTableWidget* makeGrid(QWidget* parent, const QString& name, bool pictures)
{
    auto* grid = new QTableWidget(0, 3, parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(
        { QStringLiteral("编号"), QStringLiteral("名称"), pictures ? QStringLiteral("路径") : QStringLiteral("内容") });
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->horizontalHeader()->setFixedHeight(24);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    // The last section stretches, so the third column fills the width left after 62 and 82 pixels.
    grid->setColumnWidth(0, 62);
    grid->setColumnWidth(1, 82);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The cells show the stored lists; items are changed through their editor panels.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);
    return grid;
}

} // namespace

PropertiesColumn::PropertiesColumn(QWidget* parent)
    : LineFrame(parent, QColor(0x60, 0x60, 0x60), QColor(0xED, 0xF5, 0xF4))
{
    setObjectName(QStringLiteral("外形框_属性列表外框"));
    // The viewport clips the scrolled content inside the frame's line; the content is placed so
    // that its coordinates are the frame's own, as the fixed positions of the groups are given.
    m_viewport = new QWidget(this);
    m_content = new QWidget(m_viewport);
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setObjectName(QStringLiteral("纵向滚动条_属性"));
    m_scrollBar->setRange(1, 100);
    m_scrollBar->setValue(1);
    m_scrollBar->setPageStep(10);
    m_scrollBar->setSingleStep(1);
    m_scrollBar->setTracking(true);
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &PropertiesColumn::applyScroll);

    for (int i = 0; i < GroupCount; ++i)
        buildGroup(i);
    // All groups but the basic one start closed; the explicit relayout then places them once every
    // group exists.
    for (int i = 1; i < GroupCount; ++i)
        m_groups[i]->setExpanded(false);
    relayout();
}

PropertiesColumn::~PropertiesColumn()
{
    // The grids empty their models while they are destroyed, after this part of the column.
    for (QTableWidget* grid : m_grids)
        grid->model()->disconnect(this);
}

void PropertiesColumn::buildGroup(int index)
{
    const GroupDesign& design = kGroups[index];
    auto* toggle = new PictureButton(m_content);
    toggle->setObjectName(str(design.toggle));
    toggle->setToolTip(str(design.toggleHint));
    toggle->setFont(WidgetKit::pixelFont(20));
    toggle->setToolButtonStyle(Qt::ToolButtonTextOnly);

    auto* header = new LineFrame(m_content, QColor(0xE3, 0xEA, 0xDF), QColor(0xE4, 0xEB, 0xE7));
    header->setObjectName(str(design.header));
    WidgetKit::transparentLabel(header, str(design.label), str(design.caption), kCaptionGeometry);
    for (const ButtonDesign& b : design.buttons)
        if (b.name)
            WidgetKit::pictureButton(
                header, str(b.name), QRect(b.x, index == 0 ? 5 : 4, 20, 20), str(b.hint), Artwork::picture(b.picture));

    QWidget* body = nullptr;
    if (index == 0) {
        body = new LineFrame(m_content, QColor(0xC0, 0xC0, 0xC0));
        body->setObjectName(str(design.body));
        body->resize(PropertyGroup::HeaderWidth, 247);
    } else {
        QTableWidget* grid = makeGrid(m_content, str(design.body), index == 3);
        // m_grids holds only the item groups, so the group at index i keeps its grid at i - 1.
        m_grids[index - 1] = grid;
        body = grid;
        QAbstractItemModel* model = grid->model();
        connect(model, &QAbstractItemModel::rowsInserted, this, &PropertiesColumn::relayout);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &PropertiesColumn::relayout);
        connect(model, &QAbstractItemModel::modelReset, this, &PropertiesColumn::relayout);
    }
    m_groups[index] = new PropertyGroup(toggle, header, body, this);
    connect(m_groups[index], &PropertyGroup::expandedChanged, this, &PropertiesColumn::relayout);
}

bool PropertiesColumn::isGroupExpanded(int index) const
{
    // Out-of-range indices answer false and are ignored by the setter, rather than reaching
    // m_groups.
    return index >= 0 && index < GroupCount && m_groups[index]->isExpanded();
}

void PropertiesColumn::setGroupExpanded(int index, bool expanded)
{
    if (index >= 0 && index < GroupCount)
        m_groups[index]->setExpanded(expanded);
}

int PropertiesColumn::bodyHeight(int index) const
{
    if (index == 0)
        return m_groups[0]->body()->height();
    const QTableWidget* grid = m_grids[index - 1];
    // Example with a frame width of 1: an empty grid counts as 3 rows, so 2 + 24 + 3 × 22 = 92
    // pixels; a grid of 20 rows counts as 8, so 2 + 24 + 176 = 202.
    const int rows = qBound(MinRows, grid->rowCount(), MaxRows);
    return 2 * grid->frameWidth() + grid->horizontalHeader()->height()
        + rows * grid->verticalHeader()->defaultSectionSize();
}

void PropertiesColumn::relayout()
{
    // Each placeAt returns the y where the next group may start, and GroupGap is added after every
    // group, the last one included, so m_contentHeight ends with one gap.
    int y = 4;
    for (int i = 0; i < GroupCount; ++i)
        y = m_groups[i]->placeAt(y, bodyHeight(i)) + GroupGap;
    m_contentHeight = y;
    // The viewport spans from just inside the line to the scroll bar's left edge, so resizeEvent
    // must place the scroll bar before relayout reads its x.
    m_viewport->setGeometry(1, 1, m_scrollBar->x() - 1, qMax(0, height() - 2));
    // One pixel wider than the viewport because applyScroll moves the content to x = -1.
    m_content->resize(m_viewport->width() + 1, m_contentHeight);
    applyScroll();
}

int PropertiesColumn::scrollOffset() const
{
    // Example: content 600 high in a column 402 high shows 400, so 200 pixels overflow. With span
    // 99, position 50 gives round(49 × 200 / 99) = 99 pixels.
    const int overflow = qMax(0, m_contentHeight - (height() - 2));
    const int span = m_scrollBar->maximum() - m_scrollBar->minimum();
    if (overflow == 0 || span <= 0)
        return 0;
    return qRound(double(m_scrollBar->value() - m_scrollBar->minimum()) * overflow / span);
}

void PropertiesColumn::reveal(const QRect& area)
{
    const int overflow = qMax(0, m_contentHeight - (height() - 2));
    const int span = m_scrollBar->maximum() - m_scrollBar->minimum();
    if (overflow == 0 || span <= 0)
        return;
    // The column's content lies at -offset (see applyScroll).
    const int offset = scrollOffset();
    const QRect r = area.translated(0, offset);
    const int shown = height() - 2;
    double wanted;
    // Floor above and ceil below keep the top from scrolling past the area and make the bottom
    // scroll far enough. Example: shown 400, overflow 200, span 99, area bottom at 449. ceil(50 ×
    // 99 / 200) = 25, so the offset becomes round(25 × 200 / 99) = 51, which is at least the 50
    // needed.
    if (r.top() < offset)
        wanted = std::floor(double(r.top()) * span / overflow);
    else if (r.bottom() >= offset + shown)
        wanted = std::ceil(double(r.bottom() + 1 - shown) * span / overflow);
    else
        return;
    m_scrollBar->setValue(m_scrollBar->minimum() + int(wanted));
}

void PropertiesColumn::revealCurrentRow(int itemGroup)
{
    QTableWidget* grid = m_grids.at(itemGroup);
    if (!grid || !grid->currentItem())
        return;
    // The row with the grid's header above it.
    QRect row = grid->visualItemRect(grid->currentItem());
    // visualItemRect is in the viewport's coordinates. It is mapped to the grid's, and then
    // setTop(0) stretches it up over the header.
    row = QRect(grid->viewport()->mapTo(grid, row.topLeft()), row.size());
    row.setTop(0);
    reveal(QRect(grid->mapTo(this, row.topLeft()), row.size()));
}

void PropertiesColumn::applyScroll()
{
    // Content coordinates equal the frame's: the viewport sits one pixel in.
    m_content->move(-1, -1 - scrollOffset());
}

void PropertiesColumn::resizeEvent(QResizeEvent* event)
{
    // Fixed at x 294 and 15 wide, one pixel inside the line at the top and bottom.
    m_scrollBar->setGeometry(294, 1, 15, qMax(0, height() - 2));
    relayout();
    LineFrame::resizeEvent(event);
}

void PropertiesColumn::wheelEvent(QWheelEvent* event)
{
    // A notch moves the column by the system's wheel lines of LinePixels each, whatever the
    // column's length: the scroll bar's fixed 1..100 would otherwise make a notch a few
    // pixels in a short column and a page in a long one.
    m_wheelRemainder += event->angleDelta().y();
    // The remainder keeps the partial deltas of high-resolution wheels: two events of 60 make one
    // notch of 120. Integer division truncates toward zero, so negative partial deltas are kept
    // the same way.
    const int notches = m_wheelRemainder / QWheelEvent::DefaultDeltasPerStep;
    m_wheelRemainder -= notches * QWheelEvent::DefaultDeltasPerStep;
    const int overflow = qMax(0, m_contentHeight - (height() - 2));
    const int span = m_scrollBar->maximum() - m_scrollBar->minimum();
    if (notches != 0 && overflow > 0) {
        const double pixels = double(notches) * QApplication::wheelScrollLines() * LinePixels;
        // Example: one notch at 3 lines of 24 pixels moves 72 pixels. With an overflow of 200 and
        // a span of 99 that is round(72 × 99 / 200) = 36 positions. At least 1, so a notch always
        // moves a long column.
        const int positions = qMax(1, qRound(qAbs(pixels) * span / overflow));
        // A positive delta, the wheel turned away from the user, lowers the position and so
        // scrolls toward the top.
        m_scrollBar->setValue(m_scrollBar->value() - (notches > 0 ? positions : -positions));
    }
    // Accepted even when nothing scrolls, so the wheel never passes on to the parent.
    event->accept();
}
