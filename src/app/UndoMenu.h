#pragma once

class BoardInteraction;
class QMainWindow;
class QUndoGroup;

// The menu "编辑" with "撤销" and "重做": each entry says what it undoes or redoes ("撤销 移动
// 姓名") and works on the selected template's steps. Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z
// redo; an edit box with the focus keeps those keys for its own text.
//
// Below them the checkable "吸附到0.5毫米" (ticked at start, the choice kept in the
// configuration): unticked, dragged items are placed freely, as Alt does while it is ticked.
namespace UndoMenu {
void build(QMainWindow* window, QUndoGroup* steps);
void addSnapping(QMainWindow* window, BoardInteraction* board);
}
