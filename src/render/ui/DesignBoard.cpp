/*
 * Keeps one rendered picture of a certificate, with its PageLayout and scale, and paints from it.
 * render() asks BoardRendering for a scale that fits the page into the fit area, less the note
 * room when items will be left out, then stores the result, fixes the widget to the picture's size
 * and emits rendered() then changed(). paintEvent() copies the exposed part and marks each omitted
 * area with a red crossed frame.
 */
#include "render/ui/DesignBoard.h"

#include "base/IniFile.h"
#include "base/ScreenResolution.h"
#include "render/BoardRendering.h"
#include "render/CertificateLayout.h"
#include "render/Units.h"

#include <QPaintEvent>
#include <QPainter>

DesignBoard::DesignBoard(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("画板1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (const std::optional<quint32> stored = Config::previewBackground())
        m_background = Units::colourFromNumber(*stored);
    // Until the first rendering the scale is the screen's own millimetre-to-pixel factor, so the
    // conversions already work.
    m_pixelsPerMm = Units::mmToPixels(1.0, ScreenResolution::dpi());
    resize(0, 0);
}

void DesignBoard::setBackground(const QColor& colour)
{
    m_background = colour;
    update();
}

void DesignBoard::render(const Certificate& certificate, const ContentResolver& resolve)
{
    const int dpi = ScreenResolution::dpi();
    const QSizeF page(certificate.page.printWidth, certificate.page.printHeight);
    QSize fit = m_fitArea;
    // Room is kept only with a fit area, a note height and something this certificate leaves out:
    // 400 pixels high with 22 of room becomes 378, never below 1.
    if (!fit.isEmpty() && m_noteRoom > 0 && !CertificateLayout::omissions(certificate, resolve).isEmpty())
        fit.setHeight(std::max(1, fit.height() - m_noteRoom));
    const double scale = BoardRendering::pixelsPerMm(page, dpi, fit);
    BoardRendering::Board board = BoardRendering::render(certificate, resolve, scale, m_background, dpi);
    m_picture = std::move(board.picture);
    m_layout = std::move(board.layout);
    m_pixelsPerMm = board.pixelsPerMm;
    // The picture is at board pixels, one per device-independent pixel.
    m_picture.setDevicePixelRatio(1.0);
    setFixedSize(m_picture.size());
    updateGeometry();
    update();
    Q_EMIT rendered();
    Q_EMIT changed();
}

QImage DesignBoard::picture(const QSize& size) const
{
    // A null picture, an empty size or the picture's own size returns the picture unscaled.
    if (m_picture.isNull() || size.isEmpty() || size == m_picture.size())
        return m_picture;
    return m_picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

double DesignBoard::pointsToPixels(double points) const
{
    return mmToPixels(Units::pointsToMm(points));
}

QSize DesignBoard::sizeHint() const
{
    return m_picture.isNull() ? QSize(0, 0) : m_picture.size();
}

void DesignBoard::clear()
{
    m_picture = QImage();
    m_layout = PageLayout();
    update();
    Q_EMIT changed();
}

void DesignBoard::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (m_picture.isNull()) {
        // The widget is opaque to Qt, so with no picture it must fill the exposed rectangle
        // itself.
        painter.fillRect(event->rect(), m_background);
        return;
    }
    painter.drawImage(event->rect().topLeft(), m_picture, event->rect());
    // Where an item that could not be drawn would lie: a red frame with a cross, on the screen
    // only, never in the picture that is exported.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(220, 0, 0), 2, Qt::DashLine));
    for (const auto& [id, area] : m_layout.omittedAreas) {
        const QRectF r(area.topLeft() * m_pixelsPerMm, area.size() * m_pixelsPerMm);
        // Inset by one pixel so the two-pixel pen stays within the area.
        painter.drawRect(r.adjusted(1, 1, -1, -1));
        painter.drawLine(r.topLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomLeft());
    }
}
