/*
 * Builds labels and picture buttons as children of the given parent and returns them already named
 * and placed, because each factory goes through place before handing the widget back.
 * transparentLabel adds a see-through background and an optional text colour on top of label;
 * pixelFont makes a font sized in pixels rather than points.
 */
#include "widgets/WidgetKit.h"

#include "widgets/PictureButton.h"

#include <QLabel>

namespace WidgetKit {

void place(QWidget* widget, const QString& name, const QRect& geometry)
{
    widget->setObjectName(name);
    widget->setGeometry(geometry);
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& geometry)
{
    auto* l = new QLabel(text, parent);
    place(l, name, geometry);
    return l;
}

QLabel* transparentLabel(
    QWidget* parent, const QString& name, const QString& text, const QRect& geometry, const QColor& colour)
{
    QLabel* l = label(parent, name, text, geometry);
    // Turning off the fill and marking the background translucent are both needed for the
    // container's paint to show under the text.
    l->setAutoFillBackground(false);
    l->setAttribute(Qt::WA_TranslucentBackground);
    // The default QColor() is invalid, so a caller that passes no colour keeps the palette the
    // label inherits.
    if (colour.isValid()) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, colour);
        l->setPalette(pal);
    }
    return l;
}

PictureButton* pictureButton(
    QWidget* parent, const QString& name, const QRect& geometry, const QString& hint, const QString& picture)
{
    auto* b = new PictureButton(parent);
    place(b, name, geometry);
    b->setToolTip(hint);
    // No second picture is given; white is passed as the picture's colour to leave out.
    b->setPictures(picture, QString(), Qt::white);
    return b;
}

QFont pixelFont(int pixelHeight, bool bold)
{
    QFont f;
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    return f;
}

} // namespace WidgetKit
