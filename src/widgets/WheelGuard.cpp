#include "widgets/WheelGuard.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QWheelEvent>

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
            // Handed on to what holds the box, up to the first that takes it; Qt's own hand-on
            // stops here (and does not happen at all for events the program sends itself).
            const auto* wheel = static_cast<QWheelEvent*>(event);
            auto* from = static_cast<QWidget*>(watched);
            for (QWidget* up = box->parentWidget(); up; up = up->parentWidget()) {
                QWheelEvent handed(from->mapTo(up, wheel->position()), wheel->globalPosition(), wheel->pixelDelta(),
                    wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(),
                    wheel->source());
                handed.setAccepted(false);
                QCoreApplication::sendEvent(up, &handed);
                if (handed.isAccepted() || up->isWindow())
                    break;
            }
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
