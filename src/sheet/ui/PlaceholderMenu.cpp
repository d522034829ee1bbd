#include "sheet/ui/PlaceholderMenu.h"

#include "sheet/ContentLink.h"
#include "sheet/DataSheet.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

PlaceholderMenu::PlaceholderMenu(QWidget* box, Columns columns)
    : QObject(box)
    , m_box(box)
    , m_columns(std::move(columns))
{
    box->setToolTip(ContentLink::hint());
    box->installEventFilter(this);
    // A multi-line box gets its right click on its viewport, not on itself.
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        plain->viewport()->installEventFilter(this);
}

PlaceholderMenu* PlaceholderMenu::attach(QPlainTextEdit* box, Columns columns)
{
    return new PlaceholderMenu(box, std::move(columns));
}

PlaceholderMenu* PlaceholderMenu::attach(QLineEdit* box, Columns columns)
{
    return new PlaceholderMenu(box, std::move(columns));
}

QMenu* PlaceholderMenu::columnMenu(QWidget* parent) const
{
    auto* menu = new QMenu(QStringLiteral("插入EXCEL列"), parent);
    menu->setObjectName(QStringLiteral("菜单_插入EXCEL列"));
    menu->setToolTipsVisible(true);
    menu->setToolTip(ContentLink::hint());
    const QStringList names = m_columns ? m_columns() : QStringList();
    if (names.isEmpty()) {
        menu->addAction(QStringLiteral("（尚未导入EXCEL，可输入 {#1} 这样的列序号）"))->setEnabled(false);
        return menu;
    }
    for (int c = 0; c < names.size(); ++c) {
        const QString placeholder = ContentLink::placeholderFor(names, c);
        const QString name = names.at(c).trimmed();
        const QString caption
            = QStringLiteral("EXCEL列 %1：%2").arg(DataSheet::columnLetters(c), name.isEmpty() ? placeholder : name);
        QAction* action = menu->addAction(caption);
        action->setData(placeholder);
        connect(action, &QAction::triggered, this, [this, placeholder] { insert(placeholder); });
    }
    return menu;
}

void PlaceholderMenu::insert(const QString& text) const
{
    if (auto* plain = qobject_cast<QPlainTextEdit*>(m_box))
        plain->insertPlainText(text);
    else if (auto* line = qobject_cast<QLineEdit*>(m_box))
        line->insert(text);
    m_box->setFocus();
}

bool PlaceholderMenu::eventFilter(QObject* watched, QEvent* event)
{
    auto* plainBox = qobject_cast<QPlainTextEdit*>(m_box);
    const bool ours = watched == m_box || (plainBox && watched == plainBox->viewport());
    if (!ours || event->type() != QEvent::ContextMenu)
        return QObject::eventFilter(watched, event);
    auto* e = static_cast<QContextMenuEvent*>(event);
    QMenu* menu = nullptr;
    if (plainBox)
        menu = plainBox->createStandardContextMenu(
            watched == m_box ? plainBox->viewport()->mapFrom(m_box, e->pos()) : e->pos());
    else if (auto* line = qobject_cast<QLineEdit*>(m_box))
        menu = line->createStandardContextMenu();
    if (!menu)
        return false;
    menu->addSeparator();
    QMenu* columns = columnMenu(menu);
    columns->setEnabled(!(qobject_cast<QLineEdit*>(m_box) && static_cast<QLineEdit*>(m_box)->isReadOnly())
        && !(qobject_cast<QPlainTextEdit*>(m_box) && static_cast<QPlainTextEdit*>(m_box)->isReadOnly()));
    menu->addMenu(columns);
    menu->exec(e->globalPos());
    delete menu;
    return true;
}
