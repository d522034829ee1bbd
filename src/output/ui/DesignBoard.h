#pragma once

#include "layout/Certificate.h"
#include "layout/LayoutItems.h"
#include "layout/PageLayout.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QSize>
#include <QWidget>
#include <optional>

// The design board (画板1): keeps the picture of the last rendering and shows it. Covering and
// uncovering the window repaints from that picture; only render() draws anew.
//
// On top of the picture the board shows what the user works with, never part of the picture:
// the selected items' outlines and handles, a mark on items held in place, the frame the
// pointer draws, the guides a dragged item snaps to, and while items are dragged, the page
// with them where they are going. It also knows its zoom: the page fits the preview frame until the
// user zooms, then it is drawn at that share of its printed size.
class DesignBoard : public QWidget {
    Q_OBJECT
public:
    explicit DesignBoard(QWidget* parent = nullptr);

    // Draws the certificate at the scale of the screen's resolution measured at start, reduced
    // so that the whole page fits the fit area (or at the zoom the user chose); sizes the board
    // to the page; logs and writes log.txt. An empty resolver draws the stored contents.
    void render(const Certificate& certificate, const ContentResolver& resolve = {});

    // The room the page must fit in (the preview frame); empty means no limit.
    void setFitArea(const QSize& area) { m_fitArea = area; }
    QSize fitArea() const { return m_fitArea; }

    // The preview background colour, shown while no page is drawn (the page itself is always
    // white): white until one is stored in the configuration.
    QColor background() const { return m_background; }
    void setBackground(const QColor& colour);

    // Forgets the last rendering (no template selected): the board shows its background only.
    void clear();

    QImage picture() const { return m_picture; }
    // The picture stretched to a pixel size, both directions independently (image export).
    QImage picture(const QSize& size) const;
    double pixelsPerMm() const { return m_pixelsPerMm; }
    const PageLayout& layout() const { return m_layout; }
    const Certificate& certificate() const { return m_certificate; }

    // Conversions at the scale of the last rendering.
    double mmToPixels(double mm) const { return mm * m_pixelsPerMm; }
    double pointsToPixels(double points) const;
    QPointF toPage(const QPointF& boardPixels) const;
    QPointF toBoard(const QPointF& mm) const;

    // Zoom, as a share of the printed size (1.0: the page as large as it prints).
    static constexpr double MinZoom = 0.25;
    static constexpr double MaxZoom = 8.0;
    double zoom() const;
    bool fitsPage() const { return !m_zoom.has_value(); }
    // Draws the kept layout at the new scale; nothing is laid out again.
    void setZoom(double zoom);
    void fitPage();

    // Items as the page shows them now (a dragged one where it is going).
    QList<LaidItem> items() const { return LayoutItems::items(m_shown); }
    std::optional<LaidItem> itemAt(const QPointF& mm) const { return LayoutItems::itemAt(m_shown, mm); }

    // The handles a selected item offers.
    enum Handle { NoHandle = 0, Left = 1, Right = 2, Top = 4, Bottom = 8 };
    Q_DECLARE_FLAGS(Handles, Handle)
    enum class Grips { None, Sides, Corners, All };
    // Selects one item alone.
    void select(ItemKind kind, const QString& id, Grips grips);
    // Several items at once: the first is the one the panel shows; none offers handles.
    void selectAll(const QList<LaidItem>& items);
    void clearSelection();
    // The item the panel shows (the first selected).
    std::optional<LaidItem> selection() const;
    // Every selected item, the first one first, each with its area as shown now.
    QList<LaidItem> selectedItems() const;
    bool isSelected(ItemKind kind, const QString& id) const;
    // Whether the item's 锁定位置 is ticked in the certificate last drawn.
    bool isLocked(ItemKind kind, const QString& id) const;
    // The outline drawn around the selection, in millimetres.
    QRectF selectionOutline() const;
    // The handle under a point of the board, if the selection offers one there.
    Handles handleAt(const QPointF& boardPixels) const;

    // While an item is dragged: the page with the item as given, laid out for this alone.
    void showItem(const ItemRecord& item);
    void showItems(const QList<ItemRecord>& items);
    // While the pointer draws a frame (selecting, or drawing a new item): its rectangle in mm.
    void showFrame(const QRectF& mm);
    // While a dragged item meets a guide: the lines it snapped to, in mm.
    void showGuides(const QList<QLineF>& mm);
    QList<QLineF> guides() const { return m_guides; }
    void showMainBlock(const TemplateRecord& page);
    // Back to the page as last rendered.
    void endLive();

    QSize sizeHint() const override;

Q_SIGNALS:
    void rendered();
    // A rendering or a clear: what the board shows has changed.
    void changed();
    // The scale changed (zoom or a rendering).
    void scaled();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double naturalPixelsPerMm() const;
    double scaleFor(const QSizeF& page) const;
    void applyScale();
    void paintSelection(QPainter& painter) const;
    void paintOmissions(QPainter& painter) const;
    void paintLocks(QPainter& painter) const;
    void paintHelpers(QPainter& painter) const;
    QList<std::pair<Handles, QRectF>> handleRects() const;

    QImage m_picture;
    double m_pictureScale = 0;
    PageLayout m_layout;
    PageLayout m_shown;
    Certificate m_certificate;
    ContentResolver m_resolve;
    bool m_live = false;
    QColor m_background = Qt::white;
    QSize m_fitArea;
    double m_pixelsPerMm = 0;
    std::optional<double> m_zoom;

    std::optional<PositionedTextItem> m_liveText;
    std::optional<LaidItem> m_selection;
    QList<LaidItem> m_others; // selected besides m_selection
    Grips m_grips = Grips::None;
    QRectF m_frame;
    QList<QLineF> m_guides;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DesignBoard::Handles)
