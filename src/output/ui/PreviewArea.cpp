#include "output/ui/PreviewArea.h"

#include "output/ui/BoardRuler.h"
#include "output/ui/DesignBoard.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {
// One notch of the wheel: a quarter larger or smaller.
constexpr double kZoomStep = 1.25;
}

PreviewArea::PreviewArea(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("图片框1"));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    m_top = new BoardRuler(Qt::Horizontal, this);
    m_left = new BoardRuler(Qt::Vertical, this);
    auto* corner = new QWidget(this);
    corner->setFixedSize(BoardRuler::Thickness, BoardRuler::Thickness);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("滚动区_画板"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setWidgetResizable(false);
    m_scroll->viewport()->setAutoFillBackground(true);
    m_scroll->viewport()->setPalette(palette);
    // The board lies on a desk of its own: the desk is the board's size (centred in the view)
    // until a zoom about the pointer needs the page elsewhere than centred.
    m_desk = new QWidget;
    m_desk->setObjectName(QStringLiteral("画板_桌面"));
    m_desk->resize(0, 0);
    m_board = new DesignBoard(m_desk);
    m_scroll->setWidget(m_desk);

    // The status line keeps the window's own colours, whatever colour the preview's desk has,
    // so that the red note stays readable.
    auto* statusRow = new QWidget(this);
    statusRow->setAutoFillBackground(true);
    QPalette statusPalette = statusRow->palette();
    statusPalette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    statusPalette.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
    statusRow->setPalette(statusPalette);
    m_status = new QLabel(statusRow);
    m_status->setObjectName(QStringLiteral("标签_指针位置"));
    m_status->setContentsMargins(4, 1, 4, 1);
    m_note = new QLabel(statusRow);
    m_note->setObjectName(QStringLiteral("标签_绘制提示"));
    m_note->setContentsMargins(4, 1, 4, 1);
    QPalette notePalette = m_note->palette();
    notePalette.setColor(QPalette::WindowText, QColor(200, 0, 0));
    m_note->setPalette(notePalette);
    m_note->setMinimumWidth(0);
    m_note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_note->hide();
    auto* bottom = new QHBoxLayout(statusRow);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(m_note, 1);
    bottom->addWidget(m_status);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(corner, 0, 0);
    grid->addWidget(m_top, 0, 1);
    grid->addWidget(m_left, 1, 0);
    grid->addWidget(m_scroll, 1, 1);
    grid->addWidget(statusRow, 2, 0, 1, 2);

    connect(m_board, &DesignBoard::rendered, this, &PreviewArea::place);
    connect(m_board, &DesignBoard::changed, this, &PreviewArea::showNote);
    connect(m_board, &DesignBoard::scaled, this, [this] {
        if (!m_zooming && (m_board->fitsPage() || m_board->size() != m_placedBoard))
            placeBoard(m_board->size(), QPoint(0, 0));
        updateRulers();
        followPointer();
        showStatus();
    });
    for (QScrollBar* bar : { m_scroll->horizontalScrollBar(), m_scroll->verticalScrollBar() })
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (!m_zooming)
                m_anchor.reset();
            updateRulers();
            followPointer();
        });
    m_board->installEventFilter(this);
    m_scroll->viewport()->installEventFilter(this);
    m_scroll->installEventFilter(this);
    showStatus();
}

void PreviewArea::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    place();
}

// A new size of the box changes what the next rendering must fit in; it does not draw the
// board again.
void PreviewArea::place()
{
    layout()->activate();
    m_board->setFitArea(m_scroll->maximumViewportSize());
    updateRulers();
}

void PreviewArea::updateRulers()
{
    // Without a page the rulers stay blank.
    const double scale = m_board->layout().page.isEmpty() ? 0 : m_board->pixelsPerMm();
    const QPoint origin = m_board->mapTo(this, QPoint(0, 0));
    m_top->setScale(origin.x() - m_top->x(), scale);
    m_left->setScale(origin.y() - m_left->y(), scale);
}

void PreviewArea::placeBoard(const QSize& desk, const QPoint& boardAt)
{
    m_placedBoard = m_board->size();
    m_desk->resize(desk);
    m_board->move(boardAt);
}

void PreviewArea::zoomAt(const QPoint& viewportPos, double factor)
{
    if (m_board->layout().page.isEmpty())
        return;
    // Notch after notch at the same place zooms about the same page point: each one puts it
    // back under the pointer to the pixel, and the pixels' rounding never adds up.
    if (!m_anchor || m_anchor->first != viewportPos)
        m_anchor = std::make_pair(viewportPos, m_board->toPage(QPointF(m_board->mapFrom(m_scroll->viewport(), viewportPos))));
    const QPointF mm = m_anchor->second;
    const QScopedValueRollback zooming(m_zooming, true);
    m_board->setZoom(m_board->zoom() * factor);
    // Where the board must lie in the view for the point to be under the pointer; the desk is
    // made large enough to hold it there and to scroll to every part of the page.
    const QPointF now = m_board->toBoard(mm);
    const QSize view = m_scroll->viewport()->size();
    const QSize board = m_board->size();
    const int bx = int(std::lround(viewportPos.x() - now.x()));
    const int by = int(std::lround(viewportPos.y() - now.y()));
    const QSize desk(std::max({ view.width(), board.width(), std::max(bx + board.width(), view.width()) - std::min(bx, 0) }),
        std::max({ view.height(), board.height(), std::max(by + board.height(), view.height()) - std::min(by, 0) }));
    placeBoard(desk, QPoint(std::max(bx, 0), std::max(by, 0)));
    m_scroll->horizontalScrollBar()->setValue(std::max(0, -bx));
    m_scroll->verticalScrollBar()->setValue(std::max(0, -by));
    updateRulers();
    followPointer();
}

bool PreviewArea::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (!(wheel->modifiers() & Qt::ControlModifier))
            break; // the scroll area scrolls
        const int delta = wheel->angleDelta().y();
        if (delta != 0) {
            const auto* source = static_cast<QWidget*>(watched);
            const QPoint at = source->mapTo(m_scroll->viewport(), wheel->position().toPoint());
            zoomAt(at, std::pow(kZoomStep, delta / 120.0));
        }
        return true;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_0 && (key->modifiers() & Qt::ControlModifier)) {
            m_board->fitPage();
            return true;
        }
        break;
    }
    case QEvent::MouseMove:
        if (watched == m_board)
            showPointer(static_cast<QMouseEvent*>(event)->position());
        break;
    case QEvent::Leave:
        if (watched == m_board) {
            m_top->setMark(std::nullopt);
            m_left->setMark(std::nullopt);
            m_pointer.clear();
            m_pointerAt.reset();
            showStatus();
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (watched == m_board)
            updateRulers();
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

void PreviewArea::showPointer(const QPointF& boardPos)
{
    if (m_board->layout().page.isEmpty())
        return;
    m_pointerAt = m_board->mapTo(m_scroll->viewport(), boardPos.toPoint());
    const QPointF mm = m_board->toPage(boardPos);
    m_top->setMark(mm.x());
    m_left->setMark(mm.y());
    m_pointer = QStringLiteral("横 %1 mm，纵 %2 mm").arg(mm.x(), 0, 'f', 1).arg(mm.y(), 0, 'f', 1);
    showStatus();
}

// After a zoom (Ctrl+0 included) or a scroll the pointer has not moved but the page has: the
// rulers' marks and the status line name the page point now under it.
void PreviewArea::followPointer()
{
    if (!m_pointerAt)
        return;
    const QPoint at = m_board->mapFrom(m_scroll->viewport(), *m_pointerAt);
    if (m_board->rect().contains(at)) {
        showPointer(at);
        return;
    }
    m_top->setMark(std::nullopt);
    m_left->setMark(std::nullopt);
    m_pointer.clear();
    showStatus();
}

void PreviewArea::showStatus()
{
    QString text = QStringLiteral("缩放 %1%").arg(std::lround(m_board->zoom() * 100));
    if (!m_pointer.isEmpty())
        text = QStringLiteral("指针位置：") + m_pointer + QStringLiteral("　　") + text;
    m_status->setText(text);
}

void PreviewArea::showNote()
{
    const QList<Omission>& omissions = m_board->layout().omissions;
    if (omissions.isEmpty()) {
        m_note->hide();
        m_note->clear();
        return;
    }
    // One line; the whole text in the tooltip when it does not fit. Texts drawn beyond their
    // box are said apart from the items not drawn at all.
    QList<Omission> missing;
    QList<Omission> overflowing;
    for (const Omission& o : omissions)
        (o.overflow ? overflowing : missing).append(o);
    QStringList parts;
    if (!missing.isEmpty())
        parts << QStringLiteral("未能绘制：") + Omission::line(missing);
    if (!overflowing.isEmpty())
        parts << QStringLiteral("文字超出：") + Omission::line(overflowing);
    const QString text = parts.join(QStringLiteral("　"));
    m_note->setToolTip(text);
    m_note->setText(text);
    m_note->show();
}
