/*
 * Attaches a context-menu helper to a text box. The constructor sets the hover hint and starts
 * watching the box, and for a multi-line box its viewport too. eventFilter then replaces the box's
 * context menu with the standard one plus two submenus, rebuilt each time from the Columns
 * callback. Each submenu action stores its placeholder text as its data; when chosen, it hands
 * that text to insert, which writes it at the cursor. The helper is a child of the box, so it is
 * destroyed together with the box.
 */
#include "sheet/ui/PlaceholderMenu.h"

#include "sheet/ContentLink.h"
#include "sheet/PlaceholderFormat.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

// The callback is only moved in here; it is called each time a menu is built, never at
// construction.
PlaceholderMenu::PlaceholderMenu(QWidget* box, Columns columns)
    : QObject(box)
    , m_box(box)
    , m_columns(std::move(columns))
{
    box->setToolTip(ContentLink::hint() + QLatin1Char('\n') + PlaceholderFormat::hint());
    box->installEventFilter(this);
    // A multi-line box gets its right click on the viewport, which passes it on to the box
    // without its event filters seeing it.
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        plain->viewport()->installEventFilter(this);
}

// Both public overloads funnel into the private constructor, so every attached box is one of the
// two kinds that insert and eventFilter cast to.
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
    // An empty callback counts as no columns, so the menu then holds a single disabled hint
    // instead of calling an empty std::function.
    const QStringList names = m_columns ? m_columns() : QStringList();
    if (names.isEmpty()) {
        menu->addAction(QStringLiteral("（尚未导入EXCEL，可输入 {#1} 这样的列序号）"))->setEnabled(false);
        return menu;
    }
    for (int c = 0; c < names.size(); ++c) {
        // The placeholder is worked out once per column and captured by value, so the action
        // inserts exactly the text it was built with.
        const QString placeholder = ContentLink::placeholderFor(names, c);
        QAction* action = menu->addAction(ContentLink::columnCaption(names, c));
        action->setData(placeholder);
        connect(action, &QAction::triggered, this, [this, placeholder] { insert(placeholder); });
    }
    return menu;
}

QMenu* PlaceholderMenu::formatMenu(QWidget* parent) const
{
    auto* menu = new QMenu(QStringLiteral("按格式插入"), parent);
    menu->setObjectName(QStringLiteral("菜单_按格式插入"));
    menu->setToolTipsVisible(true);
    menu->setToolTip(PlaceholderFormat::hint());
    auto offer = [this](QMenu* into, const QString& placeholder, const PlaceholderFormat::Offer& o) {
        // "{姓名}" with a format becomes "{姓名:格式}".
        const QString text = o.format.isEmpty() ? placeholder : placeholder.chopped(1) + QLatin1Char(':') + o.format + QLatin1Char('}');
        // The caption and the text are joined by an ideographic space for display; the action's
        // data and the inserted text are the bare placeholder.
        QAction* action = into->addAction(QStringLiteral("%1　%2").arg(o.caption, text));
        action->setData(text);
        action->setToolTip(PlaceholderFormat::hint());
        connect(action, &QAction::triggered, this, [this, text] { insert(text); });
    };
    // The numbering submenu comes first and does not depend on the sheet, so it is offered even
    // when no columns are imported.
    QMenu* serial = menu->addMenu(QStringLiteral("证书序号"));
    serial->setToolTipsVisible(true);
    for (const PlaceholderFormat::Offer& o : PlaceholderFormat::serialOffers())
        offer(serial, QLatin1Char('{') + PlaceholderFormat::serialName() + QLatin1Char('}'), o);
    // The names are asked for again, independently of columnMenu; with no columns this menu holds
    // only the numbering submenu.
    const QStringList names = m_columns ? m_columns() : QStringList();
    for (int c = 0; c < names.size(); ++c) {
        const QString placeholder = ContentLink::placeholderFor(names, c);
        QMenu* column = menu->addMenu(ContentLink::columnCaption(names, c));
        column->setToolTipsVisible(true);
        for (const PlaceholderFormat::Offer& o : PlaceholderFormat::columnOffers())
            offer(column, placeholder, o);
    }
    return menu;
}

void PlaceholderMenu::insert(const QString& text) const
{
    if (auto* plain = qobject_cast<QPlainTextEdit*>(m_box))
        plain->insertPlainText(text);
    else if (auto* line = qobject_cast<QLineEdit*>(m_box))
        line->insert(text);
    // The menu had the focus while it was open; handing it back lets typing go on right after the
    // inserted text.
    m_box->setFocus();
}

bool PlaceholderMenu::eventFilter(QObject* watched, QEvent* event)
{
    auto* plainBox = qobject_cast<QPlainTextEdit*>(m_box);
    // A multi-line box's right click can arrive at the viewport or at the box itself, so both
    // count as this helper's.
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
    // With no standard menu, the event is left for the box's own handling.
    if (!menu)
        return false;
    menu->addSeparator();
    QMenu* columns = columnMenu(menu);
    // On a read-only box, the two insert submenus are shown disabled while the rest of the
    // standard menu stays usable.
    columns->setEnabled(!(qobject_cast<QLineEdit*>(m_box) && static_cast<QLineEdit*>(m_box)->isReadOnly())
        && !(qobject_cast<QPlainTextEdit*>(m_box) && static_cast<QPlainTextEdit*>(m_box)->isReadOnly()));
    menu->addMenu(columns);
    QMenu* formats = formatMenu(menu);
    formats->setEnabled(columns->isEnabled());
    menu->addMenu(formats);
    // exec blocks until the menu closes, and any chosen action fires before it returns. The
    // submenus are children of menu, so deleting it frees them. Returning true stops the box from
    // opening its own menu.
    menu->exec(e->globalPos());
    delete menu;
    return true;
}
