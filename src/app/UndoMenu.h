#pragma once

class QMainWindow;
class QUndoGroup;

// The menu "编辑" with "撤销" and "重做": each entry says what it undoes or redoes ("撤销 移动
// 姓名") and works on the selected template's steps. Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z
// redo; an edit box with the focus keeps those keys for its own text.
namespace UndoMenu {
void build(QMainWindow* window, QUndoGroup* steps);
}
