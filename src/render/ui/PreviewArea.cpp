#include "render/ui/PreviewArea.h"

#include "render/ui/DesignBoard.h"

#include <QLabel>

namespace {
constexpr int NoteHeight = 22;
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

    m_board = new DesignBoard(this);
    m_board->setNoteRoom(NoteHeight);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("标签_绘制提示"));
    QPalette notePalette = m_note->palette();
    notePalette.setColor(QPalette::WindowText, QColor(200, 0, 0));
    m_note->setPalette(notePalette);
    m_note->hide();
    connect(m_board, &DesignBoard::changed, this, &PreviewArea::place);
}

void PreviewArea::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    place();
}

// A new size of the box changes where the board sits and what the next rendering must fit in;
// it does not draw the board again.
void PreviewArea::place()
{
    const QSize room = size();
    m_board->setFitArea(room);
    const QSize board = m_board->size();
    const QList<Omission>& omissions = m_board->layout().omissions;
    const int noteRoom = omissions.isEmpty() ? 0 : NoteHeight;
    const int top = std::max(0, (room.height() - noteRoom - board.height()) / 2);
    m_board->move(std::max(0, (room.width() - board.width()) / 2), top);
    if (omissions.isEmpty()) {
        m_note->hide();
        return;
    }
    // One line: the whole text in the tooltip when it does not fit.
    const QString text = QStringLiteral("未能绘制：") + Omission::line(omissions);
    m_note->setToolTip(text);
    m_note->setText(m_note->fontMetrics().elidedText(text, Qt::ElideRight, std::max(0, room.width() - 8)));
    m_note->setGeometry(4, std::min(top + board.height() + 2, room.height() - NoteHeight), room.width() - 8, NoteHeight - 2);
    m_note->show();
}
