#include "editing/BoardMenu.h"

#include "editing/BoardInteraction.h"
#include "editing/ItemCommands.h"
#include "editing/ItemGroup.h"
#include "editing/TemplateEditing.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

namespace {

// What 复制 took: the whole row, and the template it came from. One for the program, so that
// it can be pasted into another template.
struct Copied {
    ItemRecord item;
    QString fromTemplate;
};
std::optional<Copied>& copied()
{
    static std::optional<Copied> kept;
    return kept;
}

constexpr double kPasteOffset = 5.0; // mm: a copy on its own template lands beside the original

} // namespace

BoardMenu::BoardMenu(DesignBoard* board, BoardInteraction* interaction, TemplateEditing* editing)
    : QObject(board)
    , m_board(board)
    , m_interaction(interaction)
    , m_editing(editing)
{
    board->installEventFilter(this);
}

std::optional<ItemRecord> BoardMenu::selectedRecord() const
{
    const std::optional<LaidItem> selected = m_board->selection();
    if (!selected || selected->isMainBlock())
        return std::nullopt;
    const Result<ItemRecord> record = m_editing->group(selected->kind)->item(selected->id);
    return record ? std::optional<ItemRecord>(*record) : std::nullopt;
}

std::unique_ptr<QMenu> BoardMenu::menuAt(const QPointF& mm)
{
    if (m_board->layout().page.isEmpty())
        return nullptr;
    // An open panel follows the selection here too.
    if (const std::optional<LaidItem> item = m_board->itemAt(mm))
        m_interaction->choose(item->kind, item->id, m_editing->isPanelOpen());
    else
        m_board->clearSelection();
    const bool item = selectedRecord().has_value();
    const bool block = m_board->selection().has_value();

    auto menu = std::make_unique<QMenu>(m_board);
    menu->setObjectName(QStringLiteral("菜单_画板"));
    const auto add = [&](const QString& text, const QKeySequence& keys, bool enabled, auto slot) {
        QAction* a = menu->addAction(text);
        a->setShortcut(keys);
        a->setShortcutVisibleInContextMenu(true);
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add(QStringLiteral("编辑属性"), QKeySequence(), block, [this] { editProperties(); });
    menu->addSeparator();
    add(QStringLiteral("复制"), QKeySequence(Qt::CTRL | Qt::Key_C), item, [this] { copy(); });
    add(QStringLiteral("粘贴"), QKeySequence(Qt::CTRL | Qt::Key_V), copied().has_value(), [this, mm] { paste(mm); });
    add(QStringLiteral("复制一份"), QKeySequence(Qt::CTRL | Qt::Key_D), item, [this] { duplicate(); });
    add(QStringLiteral("删除"), QKeySequence(Qt::Key_Delete), item, [this] { remove(); });
    menu->addSeparator();
    QMenu* align = menu->addMenu(QStringLiteral("对齐到页面"));
    align->setEnabled(item);
    const std::pair<const char16_t*, Align> ways[] = {
        { u"左对齐", Align::Left },
        { u"水平居中", Align::Centre },
        { u"右对齐", Align::Right },
        { u"顶端对齐", Align::Top },
        { u"垂直居中", Align::Middle },
        { u"底端对齐", Align::Bottom },
    };
    for (const auto& way : ways) {
        const Align how = way.second;
        if (how == Align::Top)
            align->addSeparator();
        connect(align->addAction(QString::fromUtf16(way.first)), &QAction::triggered, this,
            [this, how] { this->align(how); });
    }
    return menu;
}

bool BoardMenu::align(Align how)
{
    const std::optional<ItemRecord> before = selectedRecord();
    if (!before)
        return false;
    const QSizeF page = m_board->layout().page;
    // The drawn outline meets the edge: a text's glyphs, not its column's width alone.
    const QRectF drawn = LayoutItems::bounds(m_board->layout(), ItemRecords::kind(*before), ItemRecords::id(*before));
    if (drawn.isNull())
        return false;
    QPointF shift;
    switch (how) {
    case Align::Left:
        shift.setX(-drawn.left());
        break;
    case Align::Centre:
        shift.setX(page.width() / 2 - drawn.center().x());
        break;
    case Align::Right:
        shift.setX(page.width() - drawn.right());
        break;
    case Align::Top:
        shift.setY(-drawn.top());
        break;
    case Align::Middle:
        shift.setY(page.height() / 2 - drawn.center().y());
        break;
    case Align::Bottom:
        shift.setY(page.height() - drawn.bottom());
        break;
    }
    const ItemRecord after = ItemRecords::withFrame(*before, ItemRecords::frame(*before).translated(shift));
    if (after == *before)
        return true;
    return m_editing->group(ItemRecords::kind(*before))->change(*before, after, int(ItemChangeCommand::What::Move));
}

bool BoardMenu::copy()
{
    const std::optional<ItemRecord> item = selectedRecord();
    if (!item)
        return false;
    copied() = Copied { *item, ItemRecords::templateId(*item) };
    return true;
}

bool BoardMenu::paste(std::optional<QPointF> at)
{
    if (!copied() || m_editing->currentTemplateId().isEmpty())
        return false;
    const ItemRecord& item = copied()->item;
    QRectF frame = ItemRecords::frame(item);
    if (at)
        frame.moveTopLeft(*at);
    else if (copied()->fromTemplate == m_editing->currentTemplateId())
        frame.translate(kPasteOffset, kPasteOffset);
    const ItemKind kind = ItemRecords::kind(item);
    const QString id = m_editing->group(kind)->addCopy(ItemRecords::withFrame(item, frame));
    if (id.isEmpty())
        return false;
    m_interaction->choose(kind, id, false);
    return true;
}

bool BoardMenu::duplicate()
{
    const std::optional<ItemRecord> item = selectedRecord();
    if (!item)
        return false;
    QRectF frame = ItemRecords::frame(*item).translated(kPasteOffset, kPasteOffset);
    const ItemKind kind = ItemRecords::kind(*item);
    const QString id = m_editing->group(kind)->addCopy(ItemRecords::withFrame(*item, frame));
    if (id.isEmpty())
        return false;
    m_interaction->choose(kind, id, false);
    return true;
}

void BoardMenu::remove()
{
    const std::optional<LaidItem> selected = m_board->selection();
    if (!selected || selected->isMainBlock())
        return;
    ItemGroup* group = m_editing->group(selected->kind);
    group->select(selected->id, false);
    group->removeCurrent();
}

void BoardMenu::editProperties()
{
    if (const std::optional<LaidItem> selected = m_board->selection())
        m_interaction->choose(selected->kind, selected->id, true);
}

bool BoardMenu::key(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    if (key == Qt::Key_Delete && mods == Qt::NoModifier) {
        remove();
        return true;
    }
    if (mods != Qt::ControlModifier)
        return false;
    switch (key) {
    case Qt::Key_C:
        copy();
        return true;
    case Qt::Key_V:
        paste();
        return true;
    case Qt::Key_D:
        duplicate();
        return true;
    default:
        return false;
    }
}

bool BoardMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_board)
        return false;
    if (event->type() == QEvent::ContextMenu) {
        auto* e = static_cast<QContextMenuEvent*>(event);
        if (std::unique_ptr<QMenu> menu = menuAt(m_board->toPage(e->pos())))
            menu->exec(e->globalPos());
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        return key(e->key(), e->modifiers());
    }
    return false;
}
