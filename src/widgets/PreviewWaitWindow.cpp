#include "widgets/PreviewWaitWindow.h"

#include "widgets/WidgetKit.h"
#include "widgets/WindowPlacement.h"

#include <QCoreApplication>
#include <QLabel>

PreviewWaitWindow::PreviewWaitWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x00, 0x80, 0x00));
    setPalette(pal);
    // At 37 pixels the fifteen characters are wider than the 528 pixels of the design, so the
    // text is centred across the whole window instead of being cut off.
    QLabel* text = WidgetKit::transparentLabel(this, QStringLiteral("透明标签1"),
        QStringLiteral("正在生成预览，请稍等。。。。。"), QRect(0, 32, 606, 72), QColor(0xFF, 0xFF, 0xFF));
    text->setFont(WidgetKit::pixelFont(37, true));
    text->setAlignment(Qt::AlignCenter);
    WindowPlacement::fixOuterSize(this, QSize(606, 134));
    show();
    raise();
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

PreviewWaitWindow::~PreviewWaitWindow()
{
    close();
}
