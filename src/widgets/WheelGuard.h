#pragma once

#include <QObject>

// Keeps the mouse wheel from changing a setting by accident: a combo box or spin box takes the
// wheel only while it has the keyboard focus; otherwise the wheel goes on to what holds it (the
// properties column, a dialog) and scrolls that. Such boxes also no longer take the focus from
// the wheel itself, only from a click or the Tab key.
//
//     qApp->installEventFilter(new WheelGuard(qApp));
class WheelGuard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
