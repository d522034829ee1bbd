/*
 * Shows a certificate page at a chosen scale and draws the editing aids on top of it. render()
 * lays out and paints the certificate once, keeping the painted picture in m_picture and the
 * layout in m_layout. m_shown starts as a copy of that layout; the show* methods rebuild it from
 * m_layout while items are dragged, and endLive() puts it back. paintEvent either copies the kept
 * picture or, during a drag or when the zoom has outgrown the picture, paints m_shown directly. It
 * then adds omission marks, padlocks, the selection and the frame and guides. The selection is
 * m_selection plus m_others, and its bounds are always looked up again in m_shown.
 */
#include "output/ui/DesignBoard.h"

#include "base/IniFile.h"
#include "base/ScreenResolution.h"
#include "paint/BoardRendering.h"
#include "paint/CertificatePainter.h"
#include "layout/Units.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace {
// A kept picture larger than this (a large page zoomed far in) would cost hundreds of
// megabytes; the board then paints what is exposed straight from the layout.
constexpr qint64 kPictureBudget = 16'000'000;
// The side is in board pixels and is applied after toBoard, so handles keep the same size at any
// zoom.
constexpr double kHandle = 7; // handle side, screen pixels
const QColor kOutline(0x1E, 0x78, 0xFF);
}

DesignBoard::DesignBoard(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("画板1"));
    // Each branch of paintEvent fills or draws the whole exposed rectangle, so Qt does not need to
    // erase the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    // Move events now arrive even when no mouse button is pressed.
    setMouseTracking(true);
    // The background is taken from the configuration only when a value is stored; otherwise the
    // white default of m_background stays.
    if (const std::optional<quint32> stored = Config::previewBackground())
        m_background = Units::colourFromNumber(*stored);
    // Gives toPage and toBoard a usable scale before the first render().
    m_pixelsPerMm = naturalPixelsPerMm();
    // The board has no size until render() sets it to the picture's size.
    resize(0, 0);
}

void DesignBoard::setBackground(const QColor& colour)
{
    m_background = colour;
    update();
}

double DesignBoard::naturalPixelsPerMm() const
{
    return Units::mmToPixels(1.0, ScreenResolution::dpi());
}

double DesignBoard::scaleFor(const QSizeF& page) const
{
    // A chosen zoom is a multiple of the natural scale: zoom 2 gives twice the natural pixels per
    // millimetre, whatever the fit area is.
    if (m_zoom)
        return naturalPixelsPerMm() * *m_zoom;
    // With no zoom chosen, BoardRendering picks the scale that fits the page into m_fitArea.
    return BoardRendering::pixelsPerMm(page, ScreenResolution::dpi(), m_fitArea);
}

void DesignBoard::render(const Certificate& certificate, const ContentResolver& resolve)
{
    const int dpi = ScreenResolution::dpi();
    // The page size comes from the certificate's print width and height, and it is the size that
    // the scale is chosen for.
    const QSizeF page(certificate.page.printWidth, certificate.page.printHeight);
    // The page is white paper; the background colour only shows around it.
    BoardRendering::Board board
        = BoardRendering::render(certificate, resolve, scaleFor(page), QColor(Qt::white), dpi);
    m_picture = std::move(board.picture);
    m_pictureScale = board.pixelsPerMm;
    m_layout = std::move(board.layout);
    // A fresh rendering drops any drag view: what is shown is exactly what was laid out.
    m_shown = m_layout;
    m_certificate = certificate;
    // The resolver is kept so that showItem and showItems can lay out a changed item with the same
    // contents as this rendering.
    m_resolve = resolve;
    m_live = false;
    m_liveText.reset();
    m_pixelsPerMm = board.pixelsPerMm;
    // The picture is at board pixels, one per device-independent pixel.
    m_picture.setDevicePixelRatio(1.0);
    m_guides.clear();
    m_frame = QRectF();
    // Extra selected items that no longer appear in the new layout (their bounds come back null)
    // are dropped before the leading item is checked.
    m_others.removeIf([this](const LaidItem& item) { return LayoutItems::bounds(m_shown, item.kind, item.id).isNull(); });
    if (m_selection && LayoutItems::bounds(m_shown, m_selection->kind, m_selection->id).isNull()) {
        // The first selected item is gone (deleted, hidden): the next one leads.
        if (m_others.isEmpty()) {
            clearSelection();
        } else {
            // The item that takes the lead gets no handles; only select() offers handles.
            m_selection = m_others.takeFirst();
            m_grips = Grips::None;
        }
    }
    // The board is exactly the picture's size, which lets paintEvent copy exposed rectangles one
    // to one.
    setFixedSize(m_picture.size());
    updateGeometry();
    update();
    Q_EMIT rendered();
    Q_EMIT scaled();
    Q_EMIT changed();
}

double DesignBoard::zoom() const
{
    // Works in fit mode too: if fitting gives half the natural scale, this returns 0.5.
    return m_pixelsPerMm / naturalPixelsPerMm();
}

void DesignBoard::setZoom(double zoom)
{
    // Out-of-range values are clamped, so 10 becomes 8.0 and 0.1 becomes 0.25.
    m_zoom = std::clamp(zoom, MinZoom, MaxZoom);
    applyScale();
}

void DesignBoard::fitPage()
{
    m_zoom.reset();
    applyScale();
}

void DesignBoard::applyScale()
{
    // With nothing rendered, the zoom is only stored; the next render() applies it through
    // scaleFor.
    if (m_layout.page.isEmpty())
        return;
    const double scale = scaleFor(m_layout.page);
    // An unchanged scale causes no repaint and no scaled() signal.
    if (scale == m_pixelsPerMm)
        return;
    m_pixelsPerMm = scale;
    const QSize size = BoardRendering::boardSize(m_layout.page, scale);
    // The kept picture follows the scale while it stays of a reasonable size; the page is
    // painted again from its layout, not laid out again.
    if (qint64(size.width()) * size.height() <= kPictureBudget) {
        m_picture = BoardRendering::paint(m_layout, scale, m_background);
        m_picture.setDevicePixelRatio(1.0);
        m_pictureScale = scale;
    }
    setFixedSize(size);
    updateGeometry();
    update();
    Q_EMIT scaled();
}

QImage DesignBoard::picture(const QSize& size) const
{
    // A null picture, an empty size or the picture's own size returns the kept picture unscaled.
    if (m_picture.isNull() || size.isEmpty() || size == m_picture.size())
        return m_picture;
    // Each axis is stretched on its own; for example, 800×600 asked as 1600×600 doubles the width
    // only.
    return m_picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

double DesignBoard::pointsToPixels(double points) const
{
    return mmToPixels(Units::pointsToMm(points));
}

QPointF DesignBoard::toPage(const QPointF& boardPixels) const
{
    // A zero scale maps every point to the origin instead of dividing by zero.
    return m_pixelsPerMm > 0 ? boardPixels / m_pixelsPerMm : QPointF();
}

QPointF DesignBoard::toBoard(const QPointF& mm) const
{
    return mm * m_pixelsPerMm;
}

QSize DesignBoard::sizeHint() const
{
    // Reports no size until a picture exists.
    return m_picture.isNull() ? QSize(0, 0) : size();
}

void DesignBoard::clear()
{
    m_picture = QImage();
    // An empty layout page makes paintEvent fill the background only and makes applyScale do
    // nothing. The scale and zoom are kept for the next rendering.
    m_layout = PageLayout();
    m_shown = PageLayout();
    m_certificate = Certificate();
    m_live = false;
    m_liveText.reset();
    m_selection.reset();
    m_others.clear();
    m_frame = QRectF();
    m_guides.clear();
    update();
    Q_EMIT changed();
}

void DesignBoard::select(ItemKind kind, const QString& id, Grips grips)
{
    // The bounds stored here go stale while items are dragged; selection() and selectedItems()
    // look them up again in m_shown.
    m_selection = LaidItem { kind, id, LayoutItems::bounds(m_shown, kind, id) };
    m_others.clear();
    m_grips = grips;
    update();
}

void DesignBoard::selectAll(const QList<LaidItem>& items)
{
    // The first distinct item leads and is the one selection() returns. Items already taken are
    // skipped.
    m_others.clear();
    m_selection.reset();
    for (const LaidItem& item : items) {
        if (item == m_selection || m_others.contains(item))
            continue;
        if (!m_selection)
            m_selection = item;
        else
            m_others.append(item);
    }
    m_grips = Grips::None;
    update();
}

void DesignBoard::clearSelection()
{
    // With nothing selected there is nothing to repaint.
    if (!m_selection)
        return;
    m_selection.reset();
    m_others.clear();
    m_grips = Grips::None;
    update();
}

QList<LaidItem> DesignBoard::selectedItems() const
{
    QList<LaidItem> all;
    if (!m_selection)
        return all;
    all.append(*m_selection);
    all.append(m_others);
    // The bounds are refreshed from m_shown, so during a drag they are where the items are going.
    for (LaidItem& item : all)
        item.bounds = LayoutItems::bounds(m_shown, item.kind, item.id);
    return all;
}

bool DesignBoard::isSelected(ItemKind kind, const QString& id) const
{
    // The probe has empty bounds; only the kind and id are filled in for the comparison.
    const LaidItem item { kind, id, {} };
    return (m_selection && *m_selection == item) || m_others.contains(item);
}

bool DesignBoard::isLocked(ItemKind kind, const QString& id) const
{
    // The same test serves every item list whose entries have an id and a locked flag.
    const auto lockedIn = [&id](const auto& list) {
        return std::any_of(list.cbegin(), list.cend(), [&id](const auto& item) { return item.id == id && item.locked; });
    };
    switch (kind) {
    case ItemKind::PositionedText:
        return lockedIn(m_certificate.positionedTexts);
    case ItemKind::Picture:
        return lockedIn(m_certificate.pictures);
    case ItemKind::Qr:
        return lockedIn(m_certificate.qrCodes);
    case ItemKind::Barcode:
        return lockedIn(m_certificate.barcodes);
    // The main text has no lock, so it is never reported as locked.
    case ItemKind::MainText:
        break;
    }
    return false;
}

std::optional<LaidItem> DesignBoard::selection() const
{
    if (!m_selection)
        return std::nullopt;
    LaidItem now = *m_selection;
    // A copy is returned with bounds as shown now; m_selection itself is left as it is.
    now.bounds = LayoutItems::bounds(m_shown, now.kind, now.id);
    return now;
}

QRectF DesignBoard::selectionOutline() const
{
    if (!m_selection)
        return {};
    QRectF outline = LayoutItems::bounds(m_shown, m_selection->kind, m_selection->id);
    if (m_selection->kind == ItemKind::PositionedText && !outline.isNull()) {
        // A text with a width shows the width it is set in, which its side handles change.
        std::optional<PositionedTextItem> text = m_liveText;
        if (!text || text->id != m_selection->id)
            for (const PositionedTextItem& t : m_certificate.positionedTexts)
                if (t.id == m_selection->id)
                    text = t;
        // Example: a text laid out 30 mm wide at x=10 with a set width of 50 mm gets an outline
        // from 10 to 60 mm. The union never shrinks the laid-out area.
        if (text && text->width > 0 && !text->vertical)
            outline = outline.united(QRectF(text->x, outline.top(), text->width, outline.height()));
    }
    return outline;
}

QList<std::pair<DesignBoard::Handles, QRectF>> DesignBoard::handleRects() const
{
    QList<std::pair<Handles, QRectF>> list;
    if (!m_selection || m_grips == Grips::None)
        return list;
    // The outline in millimetres is converted to board pixels; a null outline means no handles.
    const QRectF r(toBoard(selectionOutline().topLeft()), toBoard(selectionOutline().bottomRight()));
    if (r.isNull())
        return list;
    // Builds a kHandle-sized square centred on the given point.
    const auto at = [](const QPointF& c) { return QRectF(c.x() - kHandle / 2, c.y() - kHandle / 2, kHandle, kHandle); };
    const double cx = r.center().x(), cy = r.center().y();
    // Corners gives 4 handles, Sides gives only the left and right middles (2), and All gives all
    // 8. Corners come first in the list.
    if (m_grips == Grips::Corners || m_grips == Grips::All) {
        list.append(std::make_pair(Handles(Left | Top), at(r.topLeft())));
        list.append(std::make_pair(Handles(Right | Top), at(r.topRight())));
        list.append(std::make_pair(Handles(Left | Bottom), at(r.bottomLeft())));
        list.append(std::make_pair(Handles(Right | Bottom), at(r.bottomRight())));
    }
    if (m_grips == Grips::Sides || m_grips == Grips::All) {
        list.append(std::make_pair(Handles(Left), at(QPointF(r.left(), cy))));
        list.append(std::make_pair(Handles(Right), at(QPointF(r.right(), cy))));
    }
    if (m_grips == Grips::All) {
        list.append(std::make_pair(Handles(Top), at(QPointF(cx, r.top()))));
        list.append(std::make_pair(Handles(Bottom), at(QPointF(cx, r.bottom()))));
    }
    return list;
}

DesignBoard::Handles DesignBoard::handleAt(const QPointF& boardPixels) const
{
    // Each hit area is 2 px larger on every side (11×11 for a 7 px handle). The first match in
    // list order wins, so a corner beats a side where they overlap.
    for (const auto& [handle, rect] : handleRects())
        if (rect.adjusted(-2, -2, 2, 2).contains(boardPixels))
            return handle;
    return NoHandle;
}

void DesignBoard::showItem(const ItemRecord& item)
{
    m_live = true;
    // m_liveText is only set for a positioned text, for selectionOutline to use.
    if (ItemRecords::kind(item) == ItemKind::PositionedText)
        m_liveText = std::get<PositionedTextItem>(item);
    // The view restarts from the rendered layout each time, so earlier drag positions do not pile
    // up.
    m_shown = m_layout;
    LayoutItems::replaceItem(m_shown, m_layout, m_certificate, item, m_resolve);
    update();
}

void DesignBoard::showItems(const QList<ItemRecord>& items)
{
    m_live = true;
    // In a multi-item drag no live text is kept, so the outline uses the certificate's width.
    m_liveText.reset();
    m_shown = m_layout;
    for (const ItemRecord& item : items)
        LayoutItems::replaceItem(m_shown, m_layout, m_certificate, item, m_resolve);
    update();
}

void DesignBoard::showFrame(const QRectF& mm)
{
    m_frame = mm;
    update();
}

void DesignBoard::showGuides(const QList<QLineF>& mm)
{
    // Drags call this often; an unchanged list causes no repaint.
    if (mm == m_guides)
        return;
    m_guides = mm;
    update();
}

void DesignBoard::showMainBlock(const TemplateRecord& page)
{
    m_live = true;
    m_shown = m_layout;
    // Only the main block's position changes in m_shown; m_layout stays as rendered.
    LayoutItems::moveMainBlock(m_shown, m_layout, m_certificate.page, page);
    update();
}

void DesignBoard::endLive()
{
    // Outside a drag there is nothing to undo.
    if (!m_live)
        return;
    m_live = false;
    m_liveText.reset();
    m_shown = m_layout;
    m_guides.clear();
    update();
}

void DesignBoard::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // With nothing rendered, only the background is filled.
    if (m_layout.page.isEmpty()) {
        painter.fillRect(event->rect(), m_background);
    } else if (!m_live && m_pictureScale == m_pixelsPerMm && !m_picture.isNull()) {
        // A one-to-one copy of the exposed part, which works because the board and the picture
        // have the same size.
        painter.drawImage(event->rect().topLeft(), m_picture, event->rect());
    } else {
        // A dragged item, or a zoom too large for a kept picture: what is exposed is painted
        // from the layout by the one painter.
        painter.fillRect(event->rect(), m_background);
        painter.save();
        painter.setClipRect(event->rect());
        // The clip is set in board pixels before the transform, and CertificatePainter then works
        // in millimetres.
        painter.setTransform(QTransform::fromScale(m_pixelsPerMm, m_pixelsPerMm));
        CertificatePainter::Options options;
        options.fill = m_background;
        CertificatePainter::paint(painter, m_shown, options);
        painter.restore();
    }
    // The overlays are drawn in this order on top of the page, so the frame and guides end up
    // uppermost.
    paintOmissions(painter);
    paintLocks(painter);
    paintSelection(painter);
    paintHelpers(painter);
}

void DesignBoard::paintLocks(QPainter& painter) const
{
    // An item held in place carries a small padlock at its top right corner, on the screen only.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor grey(0x60, 0x60, 0x60);
    // Items are taken from m_shown, so the padlock moves with a dragged item.
    for (const LaidItem& item : LayoutItems::items(m_shown)) {
        if (item.isMainBlock() || !isLocked(item.kind, item.id))
            continue;
        const QPointF corner = toBoard(item.bounds.topRight());
        // The padlock has a fixed pixel size at any zoom: a 9×7 px body placed 11 px left of and 6
        // px below the item's top-right corner.
        const QRectF body(corner.x() - 11, corner.y() + 6, 9, 7);
        painter.setPen(QPen(grey, 1.5));
        painter.setBrush(Qt::NoBrush);
        // Qt angles are in sixteenths of a degree, so 180*16 draws the upper half-circle of the
        // shackle.
        painter.drawArc(QRectF(body.left() + 1.5, body.top() - 5, 6, 9), 0, 180 * 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(grey);
        painter.drawRect(body);
    }
    painter.restore();
}

void DesignBoard::paintHelpers(QPainter& painter) const
{
    // With no frame and no guides there is nothing to draw.
    if (m_frame.isNull() && m_guides.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (!m_frame.isNull()) {
        painter.setPen(QPen(kOutline, 1, Qt::DashLine));
        // The frame is filled with the outline colour at alpha 30 of 255, a faint tint.
        painter.setBrush(QColor(kOutline.red(), kOutline.green(), kOutline.blue(), 30));
        painter.drawRect(QRectF(toBoard(m_frame.topLeft()), toBoard(m_frame.bottomRight())));
    }
    painter.setPen(QPen(QColor(0xE0, 0x20, 0xA0), 1));
    for (const QLineF& line : m_guides)
        painter.drawLine(QLineF(toBoard(line.p1()), toBoard(line.p2())));
    painter.restore();
}

void DesignBoard::paintOmissions(QPainter& painter) const
{
    // Where an item that could not be drawn would lie: a red frame with a cross, on the screen
    // only, never in the picture that is exported.
    if (m_shown.omittedAreas.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(220, 0, 0), 2, Qt::DashLine));
    for (const auto& [id, area] : m_shown.omittedAreas) {
        // The area is turned from millimetres into board pixels and inset by 1 px so the 2 px pen
        // stays inside it.
        const QRectF r(toBoard(area.topLeft()), toBoard(area.bottomRight()));
        painter.drawRect(r.adjusted(1, 1, -1, -1));
        // A text that overflows is drawn: its box and what runs past it are framed, not crossed out.
        const bool drawn = std::any_of(m_shown.omissions.cbegin(), m_shown.omissions.cend(),
            [&id](const Omission& o) { return o.overflow && o.itemId == id; });
        if (drawn)
            continue;
        painter.drawLine(r.topLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomLeft());
    }
    painter.restore();
}

void DesignBoard::paintSelection(QPainter& painter) const
{
    if (!m_selection)
        return;
    const QRectF outline = selectionOutline();
    if (outline.isNull())
        return;
    // The rectangle is widened by half a pixel on each side so the 1 px line sits just outside the
    // item's area.
    const QRectF r = QRectF(toBoard(outline.topLeft()), toBoard(outline.bottomRight())).adjusted(-0.5, -0.5, 0.5, 0.5);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(kOutline, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    // The other selected items get an outline but no handles.
    for (const LaidItem& other : m_others) {
        const QRectF b = LayoutItems::bounds(m_shown, other.kind, other.id);
        if (!b.isNull())
            painter.drawRect(QRectF(toBoard(b.topLeft()), toBoard(b.bottomRight())).adjusted(-0.5, -0.5, 0.5, 0.5));
    }
    // Handles are drawn as white squares with the same outline pen.
    painter.setBrush(Qt::white);
    for (const auto& [handle, rect] : handleRects())
        painter.drawRect(rect);
    painter.restore();
}
