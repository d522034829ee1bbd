#include "widgets/WheelGuard.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>

namespace {
// The box a wheel event is aimed at: the box itself, or the edit or view inside it.
QWidget* guardedBox(QObject* object)
{
    for (QObject* o = object; o && o->isWidgetType(); o = o->parent()) {
        if (qobject_cast<QComboBox*>(o) || qobject_cast<QAbstractSpinBox*>(o))
            return static_cast<QWidget*>(o);
        if (static_cast<QWidget*>(o)->isWindow())
            break;
    }
    return nullptr;
}
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Polish && (qobject_cast<QComboBox*>(watched) || qobject_cast<QAbstractSpinBox*>(watched))) {
        auto* box = static_cast<QWidget*>(watched);
        if (box->focusPolicy() == Qt::WheelFocus)
            box->setFocusPolicy(Qt::StrongFocus);
    } else if (event->type() == QEvent::Wheel) {
        QWidget* box = guardedBox(watched);
        // The open list of a combo box is a window of its own and scrolls as usual.
        if (box && !box->hasFocus()) {
            // Ignored and consumed: Qt hands the wheel on to the box's parent.
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
