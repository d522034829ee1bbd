#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class PictureButton;
class QFont;
class QLabel;
class QWidget;

// Small helpers that create the named controls of the windows at their fixed positions.
// Every control gets its name as objectName, the way the rest of the program finds it.
namespace WidgetKit {

// Places a widget: objectName and geometry in its container.
void place(QWidget* widget, const QString& name, const QRect& geometry);

QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& geometry);
// Text drawn without a background of its own (the container's fill shows through).
QLabel* transparentLabel(
    QWidget* parent, const QString& name, const QString& text, const QRect& geometry, const QColor& colour = QColor());

// A picture button without caption; the picture's white is transparent.
PictureButton* pictureButton(
    QWidget* parent, const QString& name, const QRect& geometry, const QString& hint, const QString& picture);

QFont pixelFont(int pixelHeight, bool bold = false);

} // namespace WidgetKit
