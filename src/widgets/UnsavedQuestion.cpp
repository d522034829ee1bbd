/*
 * Asks about unsaved edits; true lets the caller go on, after a discard or a successful save(),
 * and cancel gives false.
 */
#include "widgets/UnsavedQuestion.h"

#include "widgets/Prompter.h"

#include <QString>

bool settleUnsaved(QWidget* parent, const std::function<bool()>& save)
{
    switch (Prompter::instance().askSave(parent, QStringLiteral("当前修改尚未保存，是否保存？"))) {
    case Prompter::SaveChoice::Cancel:
        return false;
    case Prompter::SaveChoice::Discard:
        return true;
    case Prompter::SaveChoice::Save:
        break;
    }
    return save();
}
