/*
 * Adds three window-wide template file commands (import, export and copy) and wires the same
 * QAction objects into a menu bar menu and the template list's context menu. Export and copy first
 * ask TemplateEditing to settle the selected template's unsaved edits; import settles whatever is
 * shown, because the list will move to the new template. Each command then asks Prompter for a
 * file where one is needed, runs the TemplateFile call under a busy pointer, and reports the
 * outcome through Prompter. Import and copy refill TemplateList with the new template's id so that
 * it becomes selected. The constructor finds 列表框1 and 程序帮助 by object name, so both must exist
 * under the window before it runs.
 */
#include "editing/TemplateFileActions.h"

#include "editing/TemplateEditing.h"
#include "editing/TemplateList.h"
#include "output/TemplateFile.h"
#include "store/TemplateStore.h"
#include "widgets/Prompter.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// Passed together with TemplateFile::suffix() to both saveFile and openFile.
const QString kFilter = QStringLiteral("墨笺模板文件|*.mjt");

// Long work (a template with large pictures) shows the busy pointer; the window paints on.
struct BusyPointer {
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    // Qt keeps override cursors on a stack, so each restore pops only the one push made by this
    // BusyPointer, including when the scope is left early.
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TemplateFileActions::TemplateFileActions(QWidget* window, TemplateStore& store, TemplateEditing* editing)
    : QObject(window)
    , m_window(window)
    , m_store(store)
    , m_editing(editing)
{
    QList<QAction*> actions;
    // Each entry pairs the visible text with its slot; the text doubles as the action's object
    // name.
    const QList<std::pair<QString, void (TemplateFileActions::*)()>> entries {
        { QStringLiteral("导入模板"), &TemplateFileActions::importTemplate },
        { QStringLiteral("导出模板"), &TemplateFileActions::exportTemplate },
        { QStringLiteral("复制模板"), &TemplateFileActions::copyTemplate },
    };
    for (const auto& [text, slot] : entries) {
        // Parented to the window so that findChild on the window reaches the entries.
        auto* action = new QAction(text, window);
        action->setObjectName(text);
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, slot);
        actions << action;
    }
    // The menu exists only for a QMainWindow; under any other window the actions are reached only
    // through the list's context menu, and only if 列表框1 is found.
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        auto* menu = new QMenu(QStringLiteral("模板文件"), main);
        menu->setObjectName(QStringLiteral("模板文件"));
        menu->addActions(actions);
        QMenuBar* bar = main->menuBar();
        // A null `before` makes insertMenu append, so without a 程序帮助 menu the new menu goes last.
        QAction* before = nullptr;
        if (auto* help = main->findChild<QMenu*>(QStringLiteral("程序帮助")))
            before = help->menuAction();
        bar->insertMenu(before, menu);
    }
    if (auto* list = window->findChild<QListWidget*>(QStringLiteral("列表框1"))) {
        // ActionsContextMenu builds the right-click menu from the widget's actions(), which here
        // are the same objects the menu bar holds.
        list->setContextMenuPolicy(Qt::ActionsContextMenu);
        list->addActions(actions);
    }
}

// An empty result means stop, for two reasons: nothing is selected (told here), or
// settleUnsavedEdits returned false (told, if at all, by TemplateEditing).
QString TemplateFileActions::settledTemplate()
{
    const QString id = m_editing->currentTemplateId();
    if (id.isEmpty()) {
        Prompter::instance().message(m_window, QStringLiteral("请先在模板列表中选择一个模板！"));
        return {};
    }
    return m_editing->settleUnsavedEdits() ? id : QString();
}

void TemplateFileActions::exportTemplate()
{
    const QString id = settledTemplate();
    if (id.isEmpty())
        return;
    Prompter& prompter = Prompter::instance();
    const QString file = prompter.saveFile(m_window, QStringLiteral("导出模板"),
        TemplateFile::suggestedName(m_editing->templateList()->currentName()), kFilter, TemplateFile::suffix());
    if (file.isEmpty())
        return;
    // The inner scope ends the busy pointer before any message box opens; the Status is given a
    // value here only so it can be assigned inside that scope.
    Status done = Status::success();
    {
        BusyPointer busy;
        done = TemplateFile::exportTo(m_store, id, file);
    }
    if (!done) {
        qWarning("template export failed: %s", qUtf8Printable(done.error()));
        prompter.message(m_window, QStringLiteral("模板导出失败：") + done.error());
        return;
    }
    prompter.message(m_window, QStringLiteral("模板已导出！"));
}

void TemplateFileActions::importTemplate()
{
    // The list selects the new template: edits of the one shown are settled first.
    if (!m_editing->settleUnsavedEdits())
        return;
    Prompter& prompter = Prompter::instance();
    const QString file = prompter.openFile(m_window, QStringLiteral("导入模板"), kFilter, TemplateFile::suffix());
    if (file.isEmpty())
        return;
    Result<QString> id = Result<QString>::failure(QString());
    {
        BusyPointer busy;
        id = TemplateFile::importFrom(m_store, file);
    }
    if (!id) {
        // An import failure is shown as TemplateFile words it, without a prefix and without a log
        // line.
        prompter.message(m_window, id.error());
        return;
    }
    // refill selects the imported id and announces it, so the editor shows the new template.
    m_editing->templateList()->refill(*id);
    prompter.message(m_window, QStringLiteral("模板已导入！"));
}

void TemplateFileActions::copyTemplate()
{
    const QString id = settledTemplate();
    if (id.isEmpty())
        return;
    Result<QString> copy = Result<QString>::failure(QString());
    {
        BusyPointer busy;
        copy = TemplateFile::copy(m_store, id);
    }
    if (!copy) {
        qWarning("template copy failed: %s", qUtf8Printable(copy.error()));
        Prompter::instance().message(m_window, QStringLiteral("模板复制失败：") + copy.error());
        return;
    }
    // Copying shows no message on success; the only sign is the selection moving to the copy.
    m_editing->templateList()->refill(*copy);
}
