#include "widgets/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

QSize clientFor(QWidget* window, const QSize& outer, const QSize& frame, bool fixed)
{
    QSize client = outer - frame;
    // Controls at fixed places: the client area must hold them. Laid-out windows have a
    // minimum size instead.
    const QRect content = fixed ? window->childrenRect() : QRect();
    if (!content.isEmpty())
        client = client.expandedTo(QSize(content.right() + 1, content.bottom() + 1));
    // A fixed window's minimum is its current size, which is what is being corrected.
    return fixed ? client : client.expandedTo(window->minimumSize());
}

void apply(QWidget* window, const QSize& client, bool fixed)
{
    if (fixed)
        window->setFixedSize(client);
    else
        window->resize(client);
}

// Corrects the size by the frame once the window is first shown, then recentres it; its work
// done, it goes (WindowPlacement::isPending tells whether it still has to come).
class OuterSizeKeeper : public QObject {
public:
    OuterSizeKeeper(QWidget* window, const QSize& outer, bool fixed)
        : QObject(window)
        , m_window(window)
        , m_outer(outer)
        , m_fixed(fixed)
    {
        setObjectName(QLatin1String(PendingName));
        window->installEventFilter(this);
    }

    static constexpr const char* PendingName = "外框尺寸待校正";

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && !m_done) {
            m_done = true;
            QTimer::singleShot(0, this, [this] {
                correct();
                deleteLater();
            });
        }
        return false;
    }

private:
    void correct()
    {
        if (!m_window || m_window->isMaximized() || m_window->isFullScreen())
            return;
        const QSize frame = m_window->frameGeometry().size() - m_window->geometry().size();
        if (frame != QSize(0, 0))
            apply(m_window, clientFor(m_window, m_outer, frame, m_fixed), m_fixed);
        WindowPlacement::centre(m_window);
    }

    QPointer<QWidget> m_window;
    QSize m_outer;
    bool m_fixed;
    bool m_done = false;
};

} // namespace

namespace WindowPlacement {

void setOuterSize(QWidget* window, const QSize& outer, bool fixed)
{
    apply(window, clientFor(window, outer, QSize(0, 0), fixed), fixed);
    centre(window);
    new OuterSizeKeeper(window, outer, fixed);
}

bool isPending(const QWidget* window)
{
    return window->findChild<QObject*>(QLatin1String(OuterSizeKeeper::PendingName), Qt::FindDirectChildrenOnly);
}

void centre(QWidget* window)
{
    QScreen* screen = window->isVisible() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize outer = window->frameGeometry().size();
    QPoint target = area.topLeft() + QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2);
    // On a screen smaller than the window the title bar stays reachable.
    target = QPoint(qMax(target.x(), area.left()), qMax(target.y(), area.top()));
    window->move(target);
    // Some platforms place the client area rather than the frame at the given point.
    const QPoint error = window->frameGeometry().topLeft() - target;
    if (!error.isNull())
        window->move(window->pos() - error);
}

} // namespace WindowPlacement
