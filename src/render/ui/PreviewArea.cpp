#include "render/ui/PreviewArea.h"

#include "render/ui/DesignBoard.h"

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
    connect(m_board, &DesignBoard::rendered, this, &PreviewArea::place);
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
    m_board->move(std::max(0, (room.width() - board.width()) / 2), std::max(0, (room.height() - board.height()) / 2));
}
