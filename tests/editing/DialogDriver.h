#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

// Drives the next modal dialog: once it is shown, `steps` run inside its event loop; a dialog
// the steps left open is then rejected, so a failing test never hangs.
inline void onNextDialog(std::function<void(QDialog*)> steps)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, steps, attempts = 0]() mutable {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog && ++attempts < 300)
            return;
        timer->stop();
        if (dialog) {
            steps(dialog);
            if (dialog->isVisible())
                dialog->reject();
        }
        timer->deleteLater();
    });
    timer->start();
}
