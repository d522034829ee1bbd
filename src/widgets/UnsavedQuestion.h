#pragma once

#include <functional>

class QWidget;

// The question about edits not saved, "当前修改尚未保存，是否保存？": 保存 runs `save`, 不保存
// drops the edits, 取消 stays where the edits are. True when the caller may go on: the edits
// were saved, or the user chose to drop them.
bool settleUnsaved(QWidget* parent, const std::function<bool()>& save);
