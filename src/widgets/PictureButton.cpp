/*
 * A tool button that swaps between a normal and a hot picture: pressing, releasing, entering and
 * leaving call showPicture, which takes the hot one when there is one. setPictures first makes one
 * colour of each picture transparent with withTransparentColour and sizes the icon to the normal
 * picture. paintEvent draws a caption that sits beside the icon itself so that it can wrap.
 */
#include "widgets/PictureButton.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>

PictureButton::PictureButton(QWidget* parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QToolButton::pressed, this, [this] { showPicture(true); });
    // On release the hot picture stays only while the pointer is still over the button.
    connect(this, &QToolButton::released, this, [this] { showPicture(underMouse()); });
}

QPixmap PictureButton::withTransparentColour(const QPixmap& picture, const QColor& transparent)
{
    if (picture.isNull())
        return picture;
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    // The alpha byte is forced to 0xFF on both sides, so pixels are matched by red, green and blue
    // alone; for example, 0x00FF00FF and 0xFFFF00FF both give the key 0xFFFF00FF. Only fully
    // opaque pixels of that colour are cleared to 0.
    const QRgb key = (transparent.isValid() ? transparent.rgb() : image.pixel(0, 0)) | 0xFF000000u;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] | 0xFF000000u) == key && qAlpha(line[x]) == 255)
                line[x] = 0;
    }
    return QPixmap::fromImage(image);
}

void PictureButton::setPictures(const QString& normal, const QString& hot, const QColor& transparent)
{
    setPictures(QPixmap(normal), hot.isEmpty() ? QPixmap() : QPixmap(hot), transparent);
}

void PictureButton::setPictures(const QPixmap& normal, const QPixmap& hot, const QColor& transparent)
{
    m_normal = withTransparentColour(normal, transparent);
    m_hot = withTransparentColour(hot, transparent);
    if (!m_normal.isNull())
        setIconSize(m_normal.deviceIndependentSize().toSize());
    showPicture(underMouse());
}

void PictureButton::enterEvent(QEnterEvent* event)
{
    showPicture(true);
    QToolButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent* event)
{
    // Leaving while the button is held keeps the hot picture until it is released.
    showPicture(isDown());
    QToolButton::leaveEvent(event);
}

void PictureButton::showPicture(bool hot)
{
    const QPixmap& p = hot && !m_hot.isNull() ? m_hot : m_normal;
    setIcon(p.isNull() ? QIcon() : QIcon(p));
}

void PictureButton::paintEvent(QPaintEvent* event)
{
    if (toolButtonStyle() != Qt::ToolButtonTextBesideIcon || text().isEmpty() || icon().isNull())
        return QToolButton::paintEvent(event);

    QStylePainter p(this);
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    const QString caption = opt.text;
    const QIcon picture = opt.icon;
    opt.text.clear();
    opt.icon = QIcon();
    p.drawComplexControl(QStyle::CC_ToolButton, opt);

    // The pressed look shifts the picture and the caption one pixel right and down.
    const int shift = isDown() ? 1 : 0;
    const QSize size = iconSize();
    const QRect iconRect(1 + shift, (height() - size.height()) / 2 + shift, size.width(), size.height());
    picture.paint(&p, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    const QRect textRect = rect().adjusted(iconRect.right() + 4, 0, -1, 0).translated(shift, shift);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, caption);
}
