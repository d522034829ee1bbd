#pragma once

#include "output/ui/DesignBoard.h"
#include "store/ItemRecord.h"

#include <QObject>
#include <QPointF>
#include <memory>
#include <optional>

class BoardInteraction;
class QMenu;
class TemplateEditing;

// The board's own menu and keys for the item under the pointer or the items selected:
// 编辑属性, 复制 (Ctrl+C), 粘贴 (Ctrl+V), 复制一份 (Ctrl+D), 删除 (Delete), 置于顶层 and 置于底层,
// 对齐 to the page or to the selection, 水平/垂直等距分布 and 锁定位置. Each change is one undo
// step on the template's stack, however many items it moves. What was copied stays until the
// next copy, so it can be pasted into another template.
class BoardMenu : public QObject {
    Q_OBJECT
public:
    BoardMenu(DesignBoard* board, BoardInteraction* interaction, TemplateEditing* editing);

    // The kinds drawn as a frame on the page (新建), with their names.
    static QList<std::pair<QString, ItemKind>> drawableKinds();
    // The menu for a right click at a point of the page (mm): the item there is selected first.
    std::unique_ptr<QMenu> menuAt(const QPointF& mm);

    enum class Align { Left, Centre, Right, Top, Middle, Bottom };
    enum class To { Page, Selection };
    // Moves each selected item so that its drawn outline meets the edge or centre of the page,
    // or of the selected items' outline together. Items held in place stay.
    bool align(Align how, To to = To::Page);
    // Three or more selected items: the first and the last (left to right, or top to bottom)
    // stay, the others are moved so that the gaps between their outlines are equal.
    bool distribute(Qt::Orientation direction);
    // The selected items go above (below) every other item, keeping their order among themselves.
    bool arrange(bool toFront);
    // Ticks 锁定位置 of every selected item, or clears it when the first is held already.
    bool toggleLock();
    bool copy();
    // Adds what was copied to the template shown: at `at` (mm, its top-left corner) when
    // given, else where it stood, moved 5 mm down and right when it stood on this template.
    bool paste(std::optional<QPointF> at = std::nullopt);
    bool duplicate();
    void remove();
    void editProperties();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<ItemRecord> selectedRecord() const;
    // Every selected item's row with its drawn area, the first selected first.
    QList<std::pair<ItemRecord, QRectF>> selectedRows() const;
    bool key(int key, Qt::KeyboardModifiers modifiers);

    DesignBoard* m_board;
    BoardInteraction* m_interaction;
    TemplateEditing* m_editing;
};
