/*
 * A frameless window with a progress bar of Steps steps and a blue caption, shown when made and
 * closed when destroyed; each change of position is painted at once through paintNow, because the
 * caller's work keeps the event loop from running.
 */
#include "widgets/InitProgressWindow.h"

#include "widgets/WidgetKit.h"
#include "widgets/WindowPlacement.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

namespace {
// Paints the window now: the caller blocks the event loop until its operation ends.
void paintNow(QWidget* window)
{
    window->repaint();
    // User input stays queued, so clicks are not handled while the operation runs.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
}

InitProgressWindow::InitProgressWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_bar = new QProgressBar(this);
    WidgetKit::place(m_bar, QStringLiteral("进度条1"), QRect(16, 26, 480, 24));
    m_bar->setRange(0, Steps);
    m_bar->setValue(0);
    WidgetKit::transparentLabel(this, QStringLiteral("透明标签1"), QStringLiteral("正在执行初始化，请稍候...."),
        QRect(104, 72, 304, 24), QColor(0x00, 0x00, 0xFF))
        ->setFont(WidgetKit::pixelFont(16));
    WindowPlacement::fixOuterSize(this, QSize(514, 133));
    show();
    paintNow(this);
}

InitProgressWindow::~InitProgressWindow()
{
    close();
}

int InitProgressWindow::position() const
{
    return m_bar->value();
}

void InitProgressWindow::setPosition(int position)
{
    // Out-of-range positions are clamped, so advance() past 15 leaves the bar full.
    m_bar->setValue(qBound(0, position, Steps));
    paintNow(this);
}
