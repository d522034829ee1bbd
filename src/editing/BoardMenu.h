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

// The board's own menu and keys for the item under the pointer: 编辑属性, 复制 (Ctrl+C),
// 粘贴 (Ctrl+V), 复制一份 (Ctrl+D), 删除 (Delete) and 对齐 to the page's edges or centre.
// Each change is one undo step on the template's stack. What was copied stays until the
// next copy, so it can be pasted into another template.
class BoardMenu : public QObject {
    Q_OBJECT
public:
    BoardMenu(DesignBoard* board, BoardInteraction* interaction, TemplateEditing* editing);

    // The menu for a right click at a point of the page (mm): the item there is selected first.
    std::unique_ptr<QMenu> menuAt(const QPointF& mm);

    enum class Align { Left, Centre, Right, Top, Middle, Bottom };
    // Moves the selected item so that its drawn outline meets the page's edge or centre.
    bool align(Align how);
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
    bool key(int key, Qt::KeyboardModifiers modifiers);

    DesignBoard* m_board;
    BoardInteraction* m_interaction;
    TemplateEditing* m_editing;
};
