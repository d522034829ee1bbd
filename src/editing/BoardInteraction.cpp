/*
 * Turns mouse and key events on the design board into selection, band selection, drawing of new
 * items, moves, resizes, arrow-key nudges and Tab stepping. A press builds a Drag in m_drag that
 * records what is held; each mouse move only previews the result through the board's show calls
 * and the groups' or panel's showLive. The release writes once, through ItemChanges, an
 * ItemGroup's change or the basic-properties panel's change, and when nothing changed or the write
 * fails it ends the preview and shows the old rows again. m_drawing, set by startDrawing, makes
 * the next press draw a frame for a new item. Positions are in millimetres from toPage;
 * m_snapping, inverted while Alt is held, chooses between the snap and free steps.
 */
#include "editing/BoardInteraction.h"

#include "layout/BarcodeSymbology.h"

#include "editing/BasicPropertiesPanel.h"
#include "editing/ItemChanges.h"
#include "editing/ItemCommands.h"
#include "editing/ItemGroup.h"
#include "editing/TemplateChangeCommand.h"
#include "editing/TemplateEditing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>

namespace {

// Nearest multiple of step: 3.26 with step 0.5 gives round(6.52) = 7, so 3.5.
double snapped(double v, double step)
{
    return std::round(v / step) * step;
}

// A value placed on the step's grid, kept between two limits that lie on it too.
double placed(double v, double lo, double hi, double step)
{
    // The epsilon keeps a limit that is on the grid but off by float noise from moving a whole
    // step inward. With lo = -2.3, hi = 7.9 and step 0.5: first = ceil(-4.6) * 0.5 = -2.0, last =
    // floor(15.8) * 0.5 = 7.5, so v = 9.1 gives 7.5.
    const double first = std::ceil(lo / step - 1e-9) * step;
    const double last = std::floor(hi / step + 1e-9) * step;
    // When no grid point lies between the limits, last is below first; max keeps the range valid
    // for std::clamp and the result is first.
    return std::clamp(snapped(v, step), first, std::max(first, last));
}

// Column values without the float noise of adding tenths.
double tidy(double v)
{
    // Rounds to hundredths: 0.1 + 0.2 comes out as 0.3, not 0.30000000000000004.
    return std::round(v * 100) / 100;
}

// The smallest width or height, in millimetres, that a resize leaves.
constexpr double kMinSize = 1.0;

} // namespace

BoardInteraction::BoardInteraction(DesignBoard* board, TemplateEditing* editing)
    : QObject(board)
    , m_board(board)
    , m_editing(editing)
{
    // The board's events come to eventFilter before the board handles them.
    board->installEventFilter(this);
    // A selection made in an item grid is shown on the board.
    connect(editing, &TemplateEditing::itemSelected, this, &BoardInteraction::followGrid);
}

// The handles shown on a selected item. A locked item gets none; when its row cannot be read, a
// barcode gets all handles and a positioned text none.
DesignBoard::Grips BoardInteraction::gripsFor(const LaidItem& item)
{
    if (!item.isMainBlock()) {
        const Result<ItemRecord> r = m_editing->group(item.kind)->item(item.id);
        if (r && ItemRecords::locked(*r))
            return DesignBoard::Grips::None;
    }
    switch (item.kind) {
    case ItemKind::Picture:
        return DesignBoard::Grips::All;
    case ItemKind::Qr:
        return DesignBoard::Grips::Corners;
    case ItemKind::Barcode: {
        // A 2-D symbol keeps its proportions: it is resized from its corners only.
        const Result<ItemRecord> r = m_editing->group(item.kind)->item(item.id);
        return r && BarcodeSymbology::keepsProportions(std::get<BarcodeItem>(*r).symbology) ? DesignBoard::Grips::Corners
                                                                                            : DesignBoard::Grips::All;
    }
    case ItemKind::PositionedText: {
        // A vertical text's width runs down its columns; it is set in the panel.
        const Result<ItemRecord> r = m_editing->group(item.kind)->item(item.id);
        return r && !std::get<PositionedTextItem>(*r).vertical ? DesignBoard::Grips::Sides : DesignBoard::Grips::None;
    }
    case ItemKind::MainText:
        return DesignBoard::Grips::None;
    }
    return DesignBoard::Grips::None;
}

void BoardInteraction::choose(ItemKind kind, const QString& id, bool openPanel)
{
    // The bounds are left empty; the board fills its selection itself.
    const LaidItem item { kind, id, {} };
    m_board->select(kind, id, gripsFor(item));
    if (!item.isMainBlock())
        m_editing->group(kind)->select(id, openPanel);
    Q_EMIT itemChosen(kind, item.isMainBlock());
}

// An empty id means the grid cleared its selection; the board drops its own only when that is an
// item of the same kind, never the main text block.
void BoardInteraction::followGrid(ItemKind kind, const QString& itemId)
{
    if (itemId.isEmpty()) {
        const auto selected = m_board->selection();
        if (selected && selected->kind == kind && !selected->isMainBlock())
            m_board->clearSelection();
        return;
    }
    // A row written for a change to several items stays one of the selection.
    if (m_board->isSelected(kind, itemId))
        return;
    const LaidItem item { kind, itemId, {} };
    // An item with no place on the laid-out page is not selected on the board.
    if (!LayoutItems::bounds(m_board->layout(), kind, itemId).isNull())
        m_board->select(kind, itemId, gripsFor(item));
}

bool BoardInteraction::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_board)
        return false;
    // Presses and releases are consumed; moves pass on; keys are consumed only when key handles
    // them.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        press(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseMove:
        move(static_cast<QMouseEvent*>(event));
        return false; // the preview shows the pointer's position too
    case QEvent::MouseButtonRelease:
        release(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::KeyPress:
        return key(static_cast<QKeyEvent*>(event));
    default:
        return false;
    }
}

// A member is an item that can be moved: not the main text block, readable and not locked. Its row
// and frame are kept as they were at the press.
std::optional<BoardInteraction::Member> BoardInteraction::member(const LaidItem& item) const
{
    if (item.isMainBlock())
        return std::nullopt;
    const Result<ItemRecord> record = m_editing->group(item.kind)->item(item.id);
    if (!record || ItemRecords::locked(*record))
        return std::nullopt;
    return Member { item, *record, ItemRecords::frame(*record) };
}

// No items clears the selection; one item is chosen as a click would; more select all and send the
// first to its group.
void BoardInteraction::selectMany(const QList<LaidItem>& items)
{
    if (items.isEmpty()) {
        m_board->clearSelection();
        return;
    }
    if (items.size() == 1) {
        // The panel stays open for the newly chosen item only when it was open, and never for the
        // main text block.
        choose(items[0].kind, items[0].id, !items[0].isMainBlock() && m_editing->isPanelOpen());
        return;
    }
    m_board->selectAll(items);
    // An open panel shows the first of them.
    m_editing->group(items[0].kind)->select(items[0].id, m_editing->isPanelOpen());
    Q_EMIT itemChosen(items[0].kind, false);
}

void BoardInteraction::toggle(const LaidItem& item)
{
    // The main text block is left out of any selection built by adding or removing items.
    QList<LaidItem> items = m_board->selectedItems();
    items.removeIf([](const LaidItem& i) { return i.isMainBlock(); });
    if (items.contains(item))
        items.removeAll(item);
    else
        items.append(item);
    selectMany(items);
}

void BoardInteraction::press(QMouseEvent* event)
{
    // Focus is taken before the button check, so any click makes the board receive arrow keys and
    // Tab.
    m_board->setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton || m_board->layout().page.isEmpty())
        return;
    const QPointF mm = m_board->toPage(event->position());
    const bool adding = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    Drag drag;
    drag.start = mm;
    // In drawing mode every left press starts a frame for the new item, whatever lies under it.
    if (m_drawing) {
        drag.band = true;
        drag.draws = m_drawing;
        m_drag = drag;
        return;
    }
    // Handles are looked for only with a single selection; with a handle the item is the current
    // selection, otherwise whatever lies under the pointer.
    drag.handle = m_board->selectedItems().size() == 1 ? m_board->handleAt(event->position()) : DesignBoard::NoHandle;
    std::optional<LaidItem> item = drag.handle ? m_board->selection() : m_board->itemAt(mm);
    if (!item) {
        // Empty paper: a frame selects what it touches.
        drag.band = true;
        // With Shift or Ctrl the band's items are added to the current selection; without, the
        // selection is cleared now.
        if (adding)
            drag.kept = m_board->selectedItems();
        else
            m_board->clearSelection();
        m_drag = drag;
        return;
    }
    // Shift or Ctrl on an item toggles it in the selection and starts no drag; the main text block
    // cannot be toggled.
    if (adding && !drag.handle && !item->isMainBlock()) {
        toggle(*item);
        return;
    }
    drag.item = *item;
    // Locked or unreadable selected items stay behind; when none can move, no drag starts. bounds
    // becomes the outline of the movable ones.
    if (!drag.handle && m_board->selectedItems().size() > 1 && m_board->isSelected(item->kind, item->id)) {
        // Pressed on one of several selected items: they all go along.
        const QList<LaidItem> selected = m_board->selectedItems();
        for (const LaidItem& each : selected)
            if (const std::optional<Member> m = member(each)) {
                drag.members.append(*m);
                drag.bounds = drag.bounds.united(each.bounds);
            }
        if (!drag.members.isEmpty())
            m_drag = drag;
        return;
    }
    // Any other press selects the item alone and opens its panel.
    choose(item->kind, item->id, true);
    drag.outline = m_board->selectionOutline();
    if (item->isMainBlock()) {
        // The main text block moves through the template's x and y, so the stored row is the
        // starting point.
        drag.page = m_editing->basicProperties()->record();
        m_drag = drag;
        return;
    }
    const std::optional<Member> m = member(*item);
    if (!m)
        return; // unreadable, or held in place
    // A handle resizes, which needs the row and frame; anything else is a move with a single
    // member.
    if (drag.handle) {
        drag.before = m->before;
        drag.frame = m->frame;
    } else {
        drag.members.append(*m);
        drag.bounds = m_board->selection() ? m_board->selection()->bounds : item->bounds;
    }
    m_drag = drag;
}

QRectF BoardInteraction::moved(const Drag& drag, const QPointF& delta, double step, bool decimal) const
{
    // The item may leave the page by no more than its own size.
    const QSizeF page = m_board->layout().page;
    const QRectF b = drag.item.bounds;
    const QPointF origin = drag.page ? QPointF(drag.page->x, drag.page->y) : drag.frame.topLeft();
    // Items placed in whole millimetres move on a 1 mm grid whatever step is asked.
    const double s = decimal ? step : 1.0;
    const double x = placed(origin.x() + delta.x(), origin.x() - b.right(), origin.x() + page.width() - b.left(), s);
    const double y = placed(origin.y() + delta.y(), origin.y() - b.bottom(), origin.y() + page.height() - b.top(), s);
    QRectF frame = drag.frame;
    frame.moveTopLeft(QPointF(tidy(x), tidy(y)));
    return frame;
}

QRectF BoardInteraction::resized(const Drag& drag, const QPointF& p, double step, bool keepRatio) const
{
    const QRectF f = drag.frame;
    const auto h = drag.handle;
    // A symbology that keeps its proportions is always resized with its ratio, with or without
    // Shift.
    if (drag.item.kind == ItemKind::Barcode && drag.before
        && BarcodeSymbology::keepsProportions(std::get<BarcodeItem>(*drag.before).symbology))
        keepRatio = true;
    switch (drag.item.kind) {
    case ItemKind::PositionedText: {
        // A text without a width shows where its line ends; that is where the width starts.
        const double right = f.width() > 0 ? f.right() : drag.outline.right();
        QRectF r(f.x(), f.y(), right - f.x(), 0);
        // Left edge 10, pointer at 52.3 with step 0.5: the width becomes 52.5 - 10 = 42.5, at
        // least kMinSize; a left handle keeps the right edge fixed. The height stays 0.
        if (h & DesignBoard::Right)
            r.setWidth(std::max(kMinSize, snapped(p.x(), step) - f.x()));
        if (h & DesignBoard::Left) {
            const double left = std::min(snapped(p.x(), step), right - kMinSize);
            r = QRectF(left, f.y(), right - left, 0);
        }
        return QRectF(tidy(r.x()), r.y(), tidy(r.width()), 0);
    }
    case ItemKind::Qr: {
        // Square, anchored at the corner opposite the handle; the corner's place is whole mm.
        const QPointF anchor(
            (h & DesignBoard::Left) ? f.right() : f.left(), (h & DesignBoard::Top) ? f.bottom() : f.top());
        // The side follows the pointer's larger distance from the anchor, then the step.
        double side = std::max(std::abs(p.x() - anchor.x()), std::abs(p.y() - anchor.y()));
        side = std::max(kMinSize, snapped(side, step));
        // A corner on the left or top is rounded to whole millimetres and the side is measured
        // again so the anchor stays put: anchor 50, side 18.6 snaps to 18.5, x = round(31.5) = 32,
        // side becomes 18.
        double x = (h & DesignBoard::Left) ? std::round(anchor.x() - side) : f.left();
        double y = (h & DesignBoard::Top) ? std::round(anchor.y() - side) : f.top();
        if (h & DesignBoard::Left)
            side = anchor.x() - x;
        else if (h & DesignBoard::Top)
            side = anchor.y() - y;
        // With the top-left handle the side came from x, so y is set from it to keep the square.
        if ((h & DesignBoard::Left) && (h & DesignBoard::Top))
            y = anchor.y() - side;
        return QRectF(x, y, tidy(side), tidy(side));
    }
    case ItemKind::Barcode:
    case ItemKind::Picture: {
        // Each edge under the handle follows the pointer on the step's grid, and never comes
        // closer than kMinSize to the opposite edge.
        double left = f.left(), top = f.top(), right = f.right(), bottom = f.bottom();
        if (h & DesignBoard::Left)
            left = std::min(snapped(p.x(), step), right - kMinSize);
        if (h & DesignBoard::Right)
            right = std::max(snapped(p.x(), step), left + kMinSize);
        if (h & DesignBoard::Top)
            top = std::min(snapped(p.y(), step), bottom - kMinSize);
        if (h & DesignBoard::Bottom)
            bottom = std::max(snapped(p.y(), step), top + kMinSize);
        double w = right - left, ht = bottom - top;
        if (keepRatio && f.width() > 0 && f.height() > 0) {
            // Shift keeps the picture's proportions: the larger change wins, the corner
            // opposite the handle stays.
            const bool sideOnly
                = !(h & (DesignBoard::Left | DesignBoard::Right)) || !(h & (DesignBoard::Top | DesignBoard::Bottom));
            // A 20 x 10 frame dragged by a corner to 30 x 12 scales by max(1.5, 1.2) = 1.5 to 30 x
            // 15. A side handle scales by its own axis only, and the other axis grows from its top
            // or left edge.
            double k = std::max(w / f.width(), ht / f.height());
            if (sideOnly)
                k = (h & (DesignBoard::Left | DesignBoard::Right)) ? w / f.width() : ht / f.height();
            w = f.width() * k;
            ht = f.height() * k;
            // A left or top handle keeps the right or bottom edge in place; otherwise the left and
            // top edges stay.
            if (h & DesignBoard::Left)
                left = right - w;
            if (h & DesignBoard::Top)
                top = bottom - ht;
        }
        return QRectF(tidy(left), tidy(top), tidy(w), tidy(ht));
    }
    // The main text block has no handles, so its frame is returned unchanged.
    case ItemKind::MainText:
        break;
    }
    return f;
}

void BoardInteraction::move(QMouseEvent* event)
{
    // Without a drag, or once the button is up, the pointer only sets the cursor.
    if (!m_drag || !(event->buttons() & Qt::LeftButton)) {
        hover(event->position());
        return;
    }
    Drag& d = *m_drag;
    const QPointF mm = m_board->toPage(event->position());
    if (d.band) {
        m_board->showFrame(QRectF(d.start, mm).normalized());
        return;
    }
    // Nothing moves until the pointer has gone half the system drag distance in screen pixels, so
    // a click does not nudge an item.
    if (!d.moved) {
        const QPointF travel = (mm - d.start) * m_board->pixelsPerMm();
        if (travel.manhattanLength() < QApplication::startDragDistance() / 2.0)
            return;
        d.moved = true;
    }
    const bool alt = event->modifiers() & Qt::AltModifier;
    // Alt inverts the snapping setting for this move.
    const bool free = m_snapping ? alt : !alt;
    const double step = free ? FreeStep : SnapStep;
    // The main text block is placed in whole millimetres; the preview and the panel's place boxes
    // follow it, and only the release writes it.
    if (d.page) {
        const QRectF f = moved(d, mm - d.start, step, false);
        TemplateRecord now = *d.page;
        now.x = int(std::lround(f.x()));
        now.y = int(std::lround(f.y()));
        d.nowPage = now;
        m_board->showMainBlock(now);
        m_editing->basicProperties()->showLive(now);
        return;
    }
    if (!d.members.isEmpty()) {
        // Guides are used only while Alt is not held.
        moveMembers(d, mm - d.start, step, !alt);
        return;
    }
    // Without a readable row there is nothing to resize.
    if (!d.before)
        return;
    const QRectF frame = resized(d, mm, step, event->modifiers() & Qt::ShiftModifier);
    d.nowItem = ItemRecords::withFrame(*d.before, frame);
    m_board->showItem(*d.nowItem);
    m_editing->group(d.item.kind)->showLive(*d.nowItem);
}

void BoardInteraction::moveMembers(Drag& d, const QPointF& delta, double step, bool guides)
{
    // The items move together by one shift, found for the first of them as a single item would
    // be placed, with the outline of them all held to the page.
    bool decimal = true;
    // The group moves on the free grid only when every member's kind allows positions below a
    // millimetre.
    for (const Member& m : d.members)
        decimal = decimal && ItemRecords::decimalPosition(m.item.kind);
    Drag lead;
    lead.item = d.members.first().item;
    // The lead carries the outline of all members, so the page limit in moved holds the whole
    // group, not only the first item.
    lead.item.bounds = d.bounds;
    lead.frame = d.members.first().frame;
    QPointF shift = moved(lead, delta, step, decimal).topLeft() - lead.frame.topLeft();
    // Guides adjust the shift after the grid placement, so a guide match wins over the grid.
    const QList<QLineF> lines = guides ? snapToGuides(d.bounds.translated(shift), shift) : QList<QLineF>();
    d.now.clear();
    for (const Member& m : d.members) {
        const QRectF f = m.frame.translated(shift);
        // Only the positions are tidied; sizes stay as stored.
        d.now.append(ItemRecords::withFrame(m.before, QRectF(tidy(f.x()), tidy(f.y()), f.width(), f.height())));
    }
    m_board->showItems(d.now);
    m_board->showGuides(lines);
    for (const ItemRecord& now : d.now)
        m_editing->group(ItemRecords::kind(now))->showLive(now);
}

QList<QLineF> BoardInteraction::snapToGuides(const QRectF& moving, QPointF& shift) const
{
    const QSizeF page = m_board->layout().page;
    // GuidePixels is a screen distance, turned into millimetres at the current zoom; the small
    // floor keeps a zero scale from dividing by zero.
    const double reach = GuidePixels / std::max(m_board->pixelsPerMm(), 1e-6);
    QList<double> xs { page.width() / 2 };
    QList<double> ys { page.height() / 2 };
    for (const LaidItem& other : m_board->items()) {
        // Targets are the page's centre lines and the edges and centres of every unselected item
        // that has a size.
        if (m_board->isSelected(other.kind, other.id) || other.bounds.isEmpty())
            continue;
        xs << other.bounds.left() << other.bounds.center().x() << other.bounds.right();
        ys << other.bounds.top() << other.bounds.center().y() << other.bounds.bottom();
    }
    // Among all pairs within reach, the one with the smallest distance wins. The pair keeps the
    // target and the signed move: left edge at 20.8, target 20, so -0.8.
    const auto nearest = [reach](const QList<double>& targets, std::initializer_list<double> sides) {
        std::optional<std::pair<double, double>> best; // (target, distance to move)
        for (double t : targets)
            for (double side : sides)
                if (std::abs(t - side) <= reach && (!best || std::abs(t - side) < std::abs(best->second)))
                    best = std::make_pair(t, t - side);
        return best;
    };
    QList<QLineF> lines;
    if (const auto x = nearest(xs, { moving.left(), moving.center().x(), moving.right() })) {
        // The shift is changed in place, and the line is drawn across the whole page; at most one
        // vertical and one horizontal guide are shown.
        shift.rx() += x->second;
        lines << QLineF(x->first, 0, x->first, page.height());
    }
    if (const auto y = nearest(ys, { moving.top(), moving.center().y(), moving.bottom() })) {
        shift.ry() += y->second;
        lines << QLineF(0, y->first, page.width(), y->first);
    }
    return lines;
}

void BoardInteraction::release(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_drag)
        return;
    const Drag d = *m_drag;
    // The drag ends here whatever follows, so a later move or key sees no drag.
    m_drag.reset();
    m_board->showGuides({});
    if (d.band) {
        const QRectF band = QRectF(d.start, m_board->toPage(event->position())).normalized();
        m_board->showFrame({});
        if (d.draws) {
            // Drawing mode lasts for one frame, whether or not it draws.
            m_drawing.reset();
            m_board->setCursor(Qt::ArrowCursor);
            Q_EMIT drawingChanged();
            // The frame's edges lie on the half millimetres as a drag places them. One of less
            // than a millimetre either way is a click: nothing is drawn.
            const bool alt = event->modifiers() & Qt::AltModifier;
            QRectF frame = band;
            // Snapped under the same rule as a move: m_snapping, inverted by Alt.
            if (m_snapping != alt)
                frame = QRectF(QPointF(snapped(band.left(), SnapStep), snapped(band.top(), SnapStep)),
                    QPointF(snapped(band.right(), SnapStep), snapped(band.bottom(), SnapStep)));
            // Only a frame under 1 mm both ways is dropped; a thin line is still drawn.
            if (frame.width() >= 1 || frame.height() >= 1)
                m_editing->group(*d.draws)->addDrawn(frame);
            return;
        }
        // A click on empty paper draws no frame: it has cleared the selection.
        if (band.width() * m_board->pixelsPerMm() < 3 && band.height() * m_board->pixelsPerMm() < 3)
            return;
        // Kept items stay, and each item the band touches is added once.
        QList<LaidItem> chosen = d.kept;
        chosen.removeIf([](const LaidItem& i) { return i.isMainBlock(); });
        for (const LaidItem& item : m_board->items())
            if (!item.isMainBlock() && item.bounds.intersects(band) && !chosen.contains(item))
                chosen.append(item);
        selectMany(chosen);
        return;
    }
    if (!d.members.isEmpty()) {
        // A click without a drag on one of several selected items selects it alone.
        if (!d.moved && m_board->selectedItems().size() > 1) {
            choose(d.item.kind, d.item.id, true);
            return;
        }
        QList<ItemChanges::Change> changes;
        // d.now was built in the order of d.members, so the rows pair up by index.
        for (qsizetype i = 0; i < d.now.size() && i < d.members.size(); ++i)
            changes.append({ d.members[i].before, d.now[i] });
        bool changed = false;
        for (const auto& c : changes)
            changed = changed || c.first != c.second;
        // With no change or a failed write, the preview ends and the panels show the rows as they
        // were.
        if (!changed || !ItemChanges::change(m_editing, changes, ItemChangeCommand::What::Move)) {
            m_board->endLive();
            for (const Member& m : d.members)
                m_editing->group(m.item.kind)->showLive(m.before);
        }
        return;
    }
    bool written = false;
    // One write for the whole drag; the board is then drawn again from the store.
    if (d.page && d.nowPage && *d.nowPage != *d.page)
        written
            = m_editing->basicProperties()->change(*d.page, *d.nowPage, int(TemplateChangeCommand::What::MoveBlock));
    else if (d.before && d.nowItem && *d.nowItem != *d.before)
        written = m_editing->group(d.item.kind)->change(*d.before, *d.nowItem, int(ItemChangeCommand::What::Resize));
    // Also reached when nothing changed, which undoes any preview shown during the drag.
    if (!written) {
        m_board->endLive();
        if (d.before && d.nowItem)
            m_editing->group(d.item.kind)->showLive(*d.before);
        else if (d.page && d.nowPage)
            m_editing->basicProperties()->showLive(*d.page);
    }
}

void BoardInteraction::startDrawing(ItemKind kind)
{
    // The main text block cannot be drawn, and nothing can be drawn without a page.
    if (kind == ItemKind::MainText || m_board->layout().page.isEmpty())
        return;
    m_drawing = kind;
    m_board->clearSelection();
    m_board->setCursor(Qt::CrossCursor);
    m_board->setFocus(Qt::OtherFocusReason);
    Q_EMIT drawingChanged();
}

// Corner handles get a diagonal cursor, side handles a straight one, an item's body the move
// cursor.
void BoardInteraction::hover(const QPointF& boardPos)
{
    if (m_drawing) {
        m_board->setCursor(Qt::CrossCursor);
        return;
    }
    const DesignBoard::Handles h = m_board->handleAt(boardPos);
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (h == (DesignBoard::Left | DesignBoard::Top) || h == (DesignBoard::Right | DesignBoard::Bottom))
        shape = Qt::SizeFDiagCursor;
    else if (h == (DesignBoard::Right | DesignBoard::Top) || h == (DesignBoard::Left | DesignBoard::Bottom))
        shape = Qt::SizeBDiagCursor;
    else if (h & (DesignBoard::Left | DesignBoard::Right))
        shape = Qt::SizeHorCursor;
    else if (h & (DesignBoard::Top | DesignBoard::Bottom))
        shape = Qt::SizeVerCursor;
    else if (m_board->itemAt(m_board->toPage(boardPos)))
        shape = Qt::SizeAllCursor;
    m_board->setCursor(shape);
}

bool BoardInteraction::key(QKeyEvent* event)
{
    const bool fine = event->modifiers() & Qt::ShiftModifier;
    // Escape matters only in drawing mode, where it cancels the frame being drawn and leaves the
    // mode.
    if (m_drawing && event->key() == Qt::Key_Escape) {
        m_drawing.reset();
        m_drag.reset();
        m_board->showFrame({});
        m_board->setCursor(Qt::ArrowCursor);
        Q_EMIT drawingChanged();
        return true;
    }
    // Arrow keys and Tab are consumed even with nothing selected; Shift makes arrow nudges fine.
    switch (event->key()) {
    case Qt::Key_Left:
        nudge(-1, 0, fine);
        return true;
    case Qt::Key_Right:
        nudge(1, 0, fine);
        return true;
    case Qt::Key_Up:
        nudge(0, -1, fine);
        return true;
    case Qt::Key_Down:
        nudge(0, 1, fine);
        return true;
    case Qt::Key_Tab:
        step(true);
        return true;
    case Qt::Key_Backtab:
        step(false);
        return true;
    default:
        return false;
    }
}

void BoardInteraction::nudge(double dx, double dy, bool fine)
{
    const std::optional<LaidItem> item = m_board->selection();
    // No nudge during a mouse drag, which would otherwise be written over.
    if (!item || m_drag)
        return;
    const QList<LaidItem> selected = m_board->selectedItems();
    if (selected.size() > 1) {
        // Every selected item that is not held in place, by the same distance, as one step.
        QList<Member> members;
        bool decimal = true;
        for (const LaidItem& each : selected)
            if (const std::optional<Member> m = member(each)) {
                members.append(*m);
                decimal = decimal && ItemRecords::decimalPosition(each.kind);
            }
        // Fine steps apply only when every movable item allows positions below a millimetre.
        const double distance = fine && decimal ? FineNudgeStep : NudgeStep;
        QList<ItemChanges::Change> changes;
        for (const Member& m : members) {
            Drag d;
            d.item = m.item;
            d.frame = m.frame;
            // Each item is held to the page by its own bounds, and all the moves are written as
            // one step.
            const QRectF f = moved(d, QPointF(dx * distance, dy * distance), decimal ? FreeStep : 1.0, decimal);
            changes.append({ m.before, ItemRecords::withFrame(m.before, f) });
        }
        ItemChanges::change(m_editing, changes, ItemChangeCommand::What::Nudge);
        return;
    }
    Drag d;
    d.item = *item;
    const bool decimal = !item->isMainBlock() && ItemRecords::decimalPosition(item->kind);
    const double distance = fine && decimal ? FineNudgeStep : NudgeStep;
    const QPointF delta(dx * distance, dy * distance);
    // The main text block moves in whole millimetres, so Shift changes nothing for it; an
    // unchanged place writes nothing.
    if (item->isMainBlock()) {
        d.page = m_editing->basicProperties()->record();
        const QRectF f = moved(d, delta, 1.0, false);
        TemplateRecord now = *d.page;
        now.x = int(std::lround(f.x()));
        now.y = int(std::lround(f.y()));
        if (now != *d.page)
            m_editing->basicProperties()->change(*d.page, now, int(TemplateChangeCommand::What::NudgeBlock));
        return;
    }
    ItemGroup* group = m_editing->group(item->kind);
    // The row is read again, so a lock set since the selection is honoured.
    const Result<ItemRecord> before = group->item(item->id);
    if (!before || ItemRecords::locked(*before))
        return;
    d.frame = ItemRecords::frame(*before);
    // A nudge moves by exactly its distance; only the page's edges hold it back.
    const QRectF f = moved(d, delta, decimal ? FreeStep : 1.0, decimal);
    const ItemRecord after = ItemRecords::withFrame(*before, f);
    if (after != *before)
        group->change(*before, after, int(ItemChangeCommand::What::Nudge));
}

void BoardInteraction::step(bool forward)
{
    // The items in the order of the properties column: the main text block, then each group.
    QList<LaidItem> order;
    const QList<LaidItem> shown = m_board->items();
    // The board's items are ordered by AllItemKinds, keeping their board order within each kind.
    for (ItemKind kind : AllItemKinds)
        for (const LaidItem& item : shown)
            if (item.kind == kind)
                order.append(item);
    if (order.isEmpty())
        return;
    const std::optional<LaidItem> selected = m_board->selection();
    // With no selection, or one not in the order, Tab starts at the first item and Backtab at the
    // last.
    const qsizetype at = selected ? order.indexOf(*selected) : -1;
    // Steps wrap around: with 4 items, Backtab from index 0 gives (0 - 1 + 4) % 4 = 3.
    qsizetype next
        = at < 0 ? (forward ? 0 : order.size() - 1) : (at + (forward ? 1 : -1) + order.size()) % order.size();
    const LaidItem& item = order.at(next);
    // The open panel follows the selection to the next item, whatever its kind.
    const bool panelOpen = !item.isMainBlock() && m_editing->isPanelOpen();
    choose(item.kind, item.id, panelOpen);
}
