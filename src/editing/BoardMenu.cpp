/*
 * Builds the board's right-click menu and serves Delete and Ctrl+C/V/D through an event filter
 * installed on the board, always acting on what the board reports as selected. Each action reads
 * the selected rows from their item groups together with their drawn bounds, works out new frames,
 * layers or lock flags, and hands the before/after pairs to ItemChanges as one change. Single adds
 * and removals go through the item's group instead. Selection changes go back through
 * BoardInteraction::choose so that the grid row and panel follow. The copied row lives in a
 * function-local static that every BoardMenu shares, so a copy outlasts a switch of template.
 */
#include "editing/BoardMenu.h"

#include "editing/BoardInteraction.h"
#include "editing/ItemChanges.h"
#include "editing/ItemCommands.h"
#include "editing/ItemGroup.h"
#include "editing/TemplateEditing.h"

#include "widgets/Prompter.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>

namespace {

// What 复制 took: the whole row, and the template it came from. One for the program, so that
// it can be pasted into another template.
struct Copied {
    ItemRecord item;
    QString fromTemplate;
};
// Created on first call and kept for the rest of the program; copy() overwrites it and nothing
// clears it, so 粘贴 stays enabled once anything was copied.
std::optional<Copied>& copied()
{
    static std::optional<Copied> kept;
    return kept;
}

// Used by paste without a point when the source template is the current one, and always by
// duplicate: a frame at (20, 30) lands at (25, 35).
constexpr double kPasteOffset = 5.0; // mm: a copy on its own template lands beside the original

} // namespace

QList<std::pair<QString, ItemKind>> BoardMenu::drawableKinds()
{
    return {
        { QStringLiteral("定位文本"), ItemKind::PositionedText },
        { QStringLiteral("印章图片"), ItemKind::Picture },
        { QStringLiteral("二维码"), ItemKind::Qr },
        { QStringLiteral("条形码"), ItemKind::Barcode },
    };
}

// Parented to the board, so the menu object goes with it; the filter sees the board's context-menu
// and key events before the board handles them.
BoardMenu::BoardMenu(DesignBoard* board, BoardInteraction* interaction, TemplateEditing* editing)
    : QObject(board)
    , m_board(board)
    , m_interaction(interaction)
    , m_editing(editing)
{
    board->installEventFilter(this);
}

// Only the board's primary selection counts; the main text block, or a row its group cannot
// return, gives nothing, which disables the item-only actions.
std::optional<ItemRecord> BoardMenu::selectedRecord() const
{
    const std::optional<LaidItem> selected = m_board->selection();
    if (!selected || selected->isMainBlock())
        return std::nullopt;
    const Result<ItemRecord> record = m_editing->group(selected->kind)->item(selected->id);
    return record ? std::optional<ItemRecord>(*record) : std::nullopt;
}

// Rows the group cannot read are dropped without notice, so the count here can be below the
// board's own selection size.
QList<std::pair<ItemRecord, QRectF>> BoardMenu::selectedRows() const
{
    QList<std::pair<ItemRecord, QRectF>> rows;
    for (const LaidItem& selected : m_board->selectedItems()) {
        if (selected.isMainBlock())
            continue;
        if (const Result<ItemRecord> record = m_editing->group(selected.kind)->item(selected.id))
            rows.append({ *record, selected.bounds });
    }
    return rows;
}

// Returns null while the page has no size; eventFilter then shows nothing but still consumes the
// event.
std::unique_ptr<QMenu> BoardMenu::menuAt(const QPointF& mm)
{
    if (m_board->layout().page.isEmpty())
        return nullptr;
    // An open panel follows the selection here too; a click on one of several selected items
    // keeps them all.
    if (const std::optional<LaidItem> item = m_board->itemAt(mm)) {
        // A right click on an unselected item, or on any item while fewer than two are selected,
        // selects that item alone; the panel opens only if one was open already.
        if (!m_board->isSelected(item->kind, item->id) || m_board->selectedItems().size() < 2)
            m_interaction->choose(item->kind, item->id, m_editing->isPanelOpen());
    } else {
        m_board->clearSelection();
    }
    // `item` holds only for a real row, while `block` also holds for the main text block, so 编辑属性
    // works on the main block but 复制, 删除 and the rest do not.
    const bool item = selectedRecord().has_value();
    const bool block = m_board->selection().has_value();
    const qsizetype count = selectedRows().size();

    auto menu = std::make_unique<QMenu>(m_board);
    menu->setObjectName(QStringLiteral("菜单_画板"));
    // The shortcut is shown as a hint beside the text; key() serves the same keys while the board
    // has focus.
    const auto add = [&](const QString& text, const QKeySequence& keys, bool enabled, auto slot) {
        QAction* a = menu->addAction(text);
        a->setShortcut(keys);
        a->setShortcutVisibleInContextMenu(true);
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add(QStringLiteral("编辑属性"), QKeySequence(), block, [this] { editProperties(); });
    // A new item is drawn on the page as a frame; its add dialog opens with the frame's place.
    QMenu* draw = menu->addMenu(QStringLiteral("新建"));
    for (const auto& [text, kind] : drawableKinds()) {
        const ItemKind k = kind;
        connect(draw->addAction(text), &QAction::triggered, this, [this, k] { m_interaction->startDrawing(k); });
    }
    menu->addSeparator();
    add(QStringLiteral("复制"), QKeySequence(Qt::CTRL | Qt::Key_C), item, [this] { copy(); });
    // Captures the clicked point, so the copy's top-left corner lands where the menu was opened.
    add(QStringLiteral("粘贴"), QKeySequence(Qt::CTRL | Qt::Key_V), copied().has_value(), [this, mm] { paste(mm); });
    add(QStringLiteral("复制一份"), QKeySequence(Qt::CTRL | Qt::Key_D), item, [this] { duplicate(); });
    add(QStringLiteral("删除"), QKeySequence(Qt::Key_Delete), item, [this] { remove(); });
    menu->addSeparator();
    add(QStringLiteral("置于顶层"), QKeySequence(), item, [this] { arrange(true); });
    add(QStringLiteral("置于底层"), QKeySequence(), item, [this] { arrange(false); });
    menu->addSeparator();
    // The first three move horizontally, the last three vertically; Align::Top starts the second
    // group behind a separator.
    const std::pair<const char16_t*, Align> ways[] = {
        { u"左对齐", Align::Left },
        { u"水平居中", Align::Centre },
        { u"右对齐", Align::Right },
        { u"顶端对齐", Align::Top },
        { u"垂直居中", Align::Middle },
        { u"底端对齐", Align::Bottom },
    };
    // Each action captures `how` and `to` by value because the connection outlives the loop and
    // this lambda.
    const auto alignMenu = [&](const QString& title, To to, bool enabled) {
        QMenu* align = menu->addMenu(title);
        align->setEnabled(enabled);
        for (const auto& way : ways) {
            const Align how = way.second;
            if (how == Align::Top)
                align->addSeparator();
            connect(align->addAction(QString::fromUtf16(way.first)), &QAction::triggered, this,
                [this, how, to] { this->align(how, to); });
        }
    };
    alignMenu(QStringLiteral("对齐到页面"), To::Page, item);
    alignMenu(QStringLiteral("对齐到选中项"), To::Selection, count >= 2);
    add(QStringLiteral("水平等距分布"), QKeySequence(), count >= 3, [this] { distribute(Qt::Horizontal); });
    add(QStringLiteral("垂直等距分布"), QKeySequence(), count >= 3, [this] { distribute(Qt::Vertical); });
    menu->addSeparator();
    QAction* lock = add(QStringLiteral("锁定位置"), QKeySequence(), item, [this] { toggleLock(); });
    lock->setCheckable(true);
    // The tick shows the primary item's state only, while toggleLock decides from the first row of
    // selectedRows.
    if (const std::optional<ItemRecord> first = selectedRecord())
        lock->setChecked(ItemRecords::locked(*first));
    return menu;
}

bool BoardMenu::align(Align how, To to)
{
    const QList<std::pair<ItemRecord, QRectF>> rows = selectedRows();
    if (rows.isEmpty() || (to == To::Selection && rows.size() < 2))
        return false;
    // The drawn outline meets the edge: a text's glyphs, not its column's width alone.
    QRectF target(QPointF(0, 0), m_board->layout().page);
    // Starting from an empty rect, the first outline becomes the target and the others widen it;
    // locked items still widen it though they do not move.
    if (to == To::Selection) {
        target = QRectF();
        for (const auto& [record, drawn] : rows)
            target = target.united(drawn);
    }
    QList<ItemChanges::Change> changes;
    for (const auto& [before, drawn] : rows) {
        // The shift is measured on the drawn outline but applied to the stored frame, so a text's
        // inset within its box is kept: glyphs drawn from x = 12 in a frame at x = 10, aligned
        // left to the page, shift by −12 and the frame starts at −2.
        if (drawn.isNull() || ItemRecords::locked(before))
            continue;
        QPointF shift;
        switch (how) {
        case Align::Left:
            shift.setX(target.left() - drawn.left());
            break;
        case Align::Centre:
            shift.setX(target.center().x() - drawn.center().x());
            break;
        case Align::Right:
            shift.setX(target.right() - drawn.right());
            break;
        case Align::Top:
            shift.setY(target.top() - drawn.top());
            break;
        case Align::Middle:
            shift.setY(target.center().y() - drawn.center().y());
            break;
        case Align::Bottom:
            shift.setY(target.bottom() - drawn.bottom());
            break;
        }
        changes.append({ before, ItemRecords::withFrame(before, ItemRecords::frame(before).translated(shift)) });
    }
    return ItemChanges::change(m_editing, changes, ItemChangeCommand::What::Move, QStringLiteral("对齐 %1 个项目"));
}

bool BoardMenu::distribute(Qt::Orientation direction)
{
    QList<std::pair<ItemRecord, QRectF>> rows = selectedRows();
    if (rows.size() < 3)
        return false;
    const bool across = direction == Qt::Horizontal;
    const auto start = [across](const QRectF& r) { return across ? r.left() : r.top(); };
    const auto length = [across](const QRectF& r) { return across ? r.width() : r.height(); };
    // Sorted by where each outline starts; stable_sort keeps the selection order between outlines
    // that start at the same place.
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) { return start(a.second) < start(b.second); });
    const QRectF& first = rows.first().second;
    const QRectF& last = rows.last().second;
    double taken = 0;
    for (const auto& row : rows)
        taken += length(row.second);
    // Span minus the summed lengths, shared over n − 1 gaps. Outlines at 0 (10 wide), 15 (10) and
    // 50 (20): span 70, taken 40, gap 15, so the middle one goes to 25 and moves by 10.
    const double gap = (start(last) + length(last) - start(first) - taken) / double(rows.size() - 1);
    double at = start(first) + length(first) + gap;
    QList<ItemChanges::Change> changes;
    // Only the inner rows move; `at` advances even past a locked row, so the rows after it keep
    // the slots they would have had if it had moved.
    for (qsizetype i = 1; i + 1 < rows.size(); ++i) {
        const auto& [before, drawn] = rows[i];
        const double move = at - start(drawn);
        at += length(drawn) + gap;
        if (ItemRecords::locked(before))
            continue;
        const QPointF shift = across ? QPointF(move, 0) : QPointF(0, move);
        changes.append({ before, ItemRecords::withFrame(before, ItemRecords::frame(before).translated(shift)) });
    }
    return ItemChanges::change(m_editing, changes, ItemChangeCommand::What::Move, QStringLiteral("分布 %1 个项目"));
}

bool BoardMenu::arrange(bool toFront)
{
    QList<std::pair<ItemRecord, QRectF>> rows = selectedRows();
    if (rows.isEmpty())
        return false;
    // The other items' 层次 (the main text block's is 0); the selected keep their own order.
    QList<int> others { 0 };
    const Certificate& c = m_board->certificate();
    const auto collect = [&](const auto& list) {
        for (const auto& item : list)
            if (!m_board->isSelected(ItemRecords::kind(ItemRecord(item)), item.id))
                others.append(item.layer);
    };
    collect(c.positionedTexts);
    collect(c.pictures);
    collect(c.qrCodes);
    collect(c.barcodes);
    QList<LaidItem> order = m_board->items(); // bottom to top
    // Sorted by place in the board's bottom-to-top order, so the selected items keep their
    // stacking among themselves.
    std::stable_sort(rows.begin(), rows.end(), [&order](const auto& a, const auto& b) {
        const LaidItem la { ItemRecords::kind(a.first), ItemRecords::id(a.first), {} };
        const LaidItem lb { ItemRecords::kind(b.first), ItemRecords::id(b.first), {} };
        return order.indexOf(la) < order.indexOf(lb);
    });
    const int count = int(rows.size());
    // Others at layers {0, 2, 5} with two selected: to front they become 6 and 7, to back −2 and
    // −1.
    int next = toFront ? *std::max_element(others.cbegin(), others.cend()) + 1
                       : *std::min_element(others.cbegin(), others.cend()) - count;
    QList<ItemChanges::Change> changes;
    for (const auto& row : rows)
        changes.append({ row.first, ItemRecords::withLayer(row.first, next++) });
    return ItemChanges::change(m_editing, changes, ItemChangeCommand::What::Arrange);
}

bool BoardMenu::toggleLock()
{
    const QList<std::pair<ItemRecord, QRectF>> rows = selectedRows();
    if (rows.isEmpty())
        return false;
    // The first row decides for all: if it is unlocked, every selected item is locked, otherwise
    // every one is unlocked.
    const bool lock = !ItemRecords::locked(rows.first().first);
    QList<ItemChanges::Change> changes;
    for (const auto& row : rows)
        changes.append({ row.first, ItemRecords::withLocked(row.first, lock) });
    const bool done = ItemChanges::change(m_editing, changes, ItemChangeCommand::What::Lock,
        lock ? QStringLiteral("锁定 %1 个项目") : QStringLiteral("解锁 %1 个项目"));
    // A single item offers its handles again, or no longer.
    if (rows.size() == 1)
        m_interaction->choose(ItemRecords::kind(rows[0].first), ItemRecords::id(rows[0].first), false);
    return done;
}

bool BoardMenu::copy()
{
    const std::optional<ItemRecord> item = selectedRecord();
    if (!item)
        return false;
    // The source template is kept so that paste can tell whether the copy lands beside its
    // original.
    copied() = Copied { *item, ItemRecords::templateId(*item) };
    return true;
}

bool BoardMenu::paste(std::optional<QPointF> at)
{
    if (!copied() || m_editing->currentTemplateId().isEmpty())
        return false;
    const ItemRecord& item = copied()->item;
    QRectF frame = ItemRecords::frame(item);
    // A given point places the top-left corner; without one, the copy keeps its place on another
    // template and moves 5 mm on its own.
    if (at)
        frame.moveTopLeft(*at);
    else if (copied()->fromTemplate == m_editing->currentTemplateId())
        frame.translate(kPasteOffset, kPasteOffset);
    const ItemKind kind = ItemRecords::kind(item);
    const QString id = m_editing->group(kind)->addCopy(ItemRecords::withFrame(item, frame));
    // An empty identifier from addCopy means the row was not added; nothing is selected then.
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
    // Always offset, since the duplicate lands on the same template as its original.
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
    const QList<std::pair<ItemRecord, QRectF>> rows = selectedRows();
    // Several rows ask first and go out through ItemChanges::erase as one step; answering no
    // leaves them all.
    if (rows.size() > 1) {
        if (!Prompter::instance().askYesNo(
                m_board->window(), QStringLiteral("确定要删除选中的%1个项目么？").arg(rows.size())))
            return;
        QList<ItemRecord> items;
        for (const auto& row : rows)
            items.append(row.first);
        ItemChanges::erase(m_editing, items);
        return;
    }
    // One row or none: the primary selection is taken from the board, and the main text block is
    // never removed.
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
    // The keypad flag is masked so that the keypad Delete counts too; Delete acts only without
    // modifiers, and the letters only with Ctrl alone, so Ctrl+Shift+C passes on.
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
        // The position is turned into page millimetres first; the menu is destroyed once exec
        // returns.
        if (std::unique_ptr<QMenu> menu = menuAt(m_board->toPage(e->pos())))
            menu->exec(e->globalPos());
        // The context-menu event is consumed even when no menu was built, so the board never gets
        // it.
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        return key(e->key(), e->modifiers());
    }
    return false;
}
