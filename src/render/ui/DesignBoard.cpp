#include "render/ui/DesignBoard.h"

#include "base/IniFile.h"
#include "base/ScreenResolution.h"
#include "render/BoardRendering.h"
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
    const double scale = BoardRendering::pixelsPerMm(page, dpi, m_fitArea);
    // The page is white paper; the background colour only shows around it.
    BoardRendering::Board board = BoardRendering::render(certificate, resolve, scale, QColor(Qt::white), dpi);
    m_picture = std::move(board.picture);
    m_layout = std::move(board.layout);
    m_pixelsPerMm = board.pixelsPerMm;
    // The picture is at board pixels, one per device-independent pixel.
    m_picture.setDevicePixelRatio(1.0);
    setFixedSize(m_picture.size());
    updateGeometry();
    update();
    Q_EMIT rendered();
}

QImage DesignBoard::picture(const QSize& size) const
{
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
}

void DesignBoard::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (m_picture.isNull())
        painter.fillRect(event->rect(), m_background);
    else
        painter.drawImage(event->rect().topLeft(), m_picture, event->rect());
}
