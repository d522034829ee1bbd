/*
 * Builds one editor panel from a row of the panel table and lets the user drag it around its
 * parent. The constructor looks up the row by the panel's kind. It places the frame at the row's
 * design rectangle, adds the title and the two picture buttons, and starts hidden until something
 * shows it. The close button asks the optional close guard before hiding. The three mouse handlers
 * share m_dragging and m_grab: a left press starts a drag, each move follows the cursor and keeps
 * the panel inside its parent, and the release ends the drag.
 */
#include "app/EditorPanel.h"

#include "widgets/Artwork.h"
#include "widgets/PictureButton.h"
#include "widgets/WidgetKit.h"

#include <QLabel>
#include <QMouseEvent>

namespace {

// One row per panel: the frame's object name and design rectangle, its title, and each button's
// object name, tooltip and top-left corner inside the panel; both buttons are 20 × 20.
struct PanelDesign {
    const char16_t* name;
    QRect geometry;
    const char16_t* title;
    const char16_t* save;
    QPoint savePos;
    const char16_t* saveHint;
    const char16_t* close;
    QPoint closePos;
    const char16_t* closeHint;
};

// In store order: main text, positioned text, pictures, QR codes, barcodes.
const PanelDesign kPanels[] = {
    { u"外形框_主体项目属性编辑", QRect(344, 72, 200, 368), u"主体文本项目", u"超级按钮_保存主体内容属性",
        QPoint(146, 6), u"保存属性内容", u"超级按钮_关闭主体内容属性面板", QPoint(173, 7), u"关闭文本属性编辑面板" },
    { u"外形框_其他文本属性编辑", QRect(552, 74, 248, 462), u"定位输出文本", u"超级按钮_保存其他文本属性",
        QPoint(194, 6), u"保存属性内容", u"超级按钮_关闭其他文本属性面板", QPoint(221, 7), u"关闭文本属性编辑面板" },
    { u"外形框_图片属性编辑", QRect(337, 490, 415, 264), u"印章或图片", u"超级按钮_保存图片属性", QPoint(355, 6),
        u"保存图片属性值", u"超级按钮_关闭图片属性面板", QPoint(382, 7), u"关闭属性编辑面板" },
    { u"外形框_二维码属性编辑", QRect(808, 240, 280, 432), u"二维码编辑", u"超级按钮_保存二维码信息", QPoint(223, 8),
        u"保存属性内容", u"超级按钮_关闭二维码编辑面板", QPoint(250, 9), u"关闭属性编辑面板" },
    { u"外形框_条形码属性编辑", QRect(808, 220, 280, 454), u"条形码编辑", u"超级按钮_保存条形码信息", QPoint(223, 8),
        u"保存属性内容", u"超级按钮_关闭条形码编辑面板", QPoint(250, 9), u"关闭属性编辑面板" },
};

QString str(const char16_t* s)
{
    return QString::fromUtf16(s);
}

} // namespace

EditorPanel::EditorPanel(ItemKind kind, QWidget* parent)
    : LineFrame(parent, QColor(0x6E, 0x82, 0x76), QColor(0xF6, 0xF9, 0xF7))
    , m_kind(kind)
{
    // The row is picked by the kind's integer value, so ItemKind's values must follow the table's
    // row order.
    const PanelDesign& design = kPanels[int(kind)];
    m_design = design.geometry;
    WidgetKit::place(this, str(design.name), design.geometry);
    QLabel* title = WidgetKit::transparentLabel(this, QString(), str(design.title), QRect(8, 5, 120, 20));
    title->setFont(WidgetKit::pixelFont(13, true));
    m_save = WidgetKit::pictureButton(
        this, str(design.save), QRect(design.savePos, QSize(20, 20)), str(design.saveHint), Artwork::picture("save"));
    m_close = WidgetKit::pictureButton(
        this, str(design.close), QRect(design.closePos, QSize(20, 20)), str(design.closeHint), Artwork::picture("close"));
    // With no guard set the close button always hides; a guard returning false leaves the panel
    // open.
    connect(m_close, &PictureButton::clicked, this, [this] {
        if (!m_closeGuard || m_closeGuard())
            hide();
    });
    // The size-all cursor shows that the whole surface drags; the child buttons keep their own
    // handling.
    setCursor(Qt::SizeAllCursor);
    hide();
}

void EditorPanel::keepInside(const QRect& area)
{
    // The right and bottom edges are pulled in first, then the left and top edges. For a panel
    // larger than the area, the left and top edges therefore win and the title stays reachable.
    // Example: area width 1000 and panel width 1200 at left 50: moveRight gives left −201, then
    // moveLeft gives 0.
    QRect g = geometry();
    g.moveRight(qMin(g.right(), area.right()));
    g.moveBottom(qMin(g.bottom(), area.bottom()));
    g.moveLeft(qMax(g.left(), area.left()));
    g.moveTop(qMax(g.top(), area.top()));
    move(g.topLeft());
}

void EditorPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Raising on press puts the panel being dragged above any other open panel.
        raise();
        m_dragging = true;
        // The grab point is kept in the panel's own coordinates.
        m_grab = event->position().toPoint();
        event->accept();
        return;
    }
    LineFrame::mousePressEvent(event);
}

void EditorPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return LineFrame::mouseMoveEvent(event);
    // Subtracting the grab point keeps the same spot of the panel under the cursor. Example:
    // grabbed at (30, 10) with the cursor at (400, 200) in the parent, the panel moves to (370,
    // 190).
    move(mapToParent(event->position().toPoint()) - m_grab);
    if (parentWidget())
        keepInside(parentWidget()->rect());
}

void EditorPanel::mouseReleaseEvent(QMouseEvent* event)
{
    // Any release ends the drag, not only the left button's.
    m_dragging = false;
    LineFrame::mouseReleaseEvent(event);
}
