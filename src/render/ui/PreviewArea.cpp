#include "render/ui/PreviewArea.h"

#include "render/ui/DesignBoard.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

PreviewArea::PreviewArea(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("预览区"));
    m_hint = new QLabel(
        QStringLiteral("提示：在不同电脑上由于分辩率不一样，文字和图片左起位上起位等相关参数值可能也不一样，"
                       "请据实调整，直到预览显示正常为止后保存。"),
        this);
    m_hint->setObjectName(QStringLiteral("透明标签5"));
    m_hint->setWordWrap(true);
    m_hint->setAttribute(Qt::WA_TranslucentBackground);

    m_pictureBox = new QFrame(this);
    m_pictureBox->setObjectName(QStringLiteral("图片框1"));
    m_pictureBox->setFrameShape(QFrame::NoFrame);
    m_pictureBox->setAutoFillBackground(true);
    QPalette palette = m_pictureBox->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_pictureBox->setPalette(palette);
    m_pictureBox->installEventFilter(this);

    m_board = new DesignBoard(m_pictureBox);
    connect(m_board, &DesignBoard::rendered, this, &PreviewArea::place);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_hint);
    layout->addWidget(m_pictureBox, 1);
}

bool PreviewArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pictureBox && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

// A new size of the frame changes where the board sits and what the next rendering must fit
// in; it does not draw the board again.
void PreviewArea::place()
{
    const QSize room = m_pictureBox->size();
    m_board->setFitArea(room);
    const QSize board = m_board->size();
    m_board->move(std::max(0, (room.width() - board.width()) / 2), std::max(0, (room.height() - board.height()) / 2));
}
