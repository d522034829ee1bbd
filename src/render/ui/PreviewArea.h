#pragma once

#include <QFrame>

class DesignBoard;
class QLabel;

// The picture box 图片框1 that the preview frame (分组框2) shows below its hint: white, with the
// design board centred in it. The board's fit area follows the box's size, so that the next
// rendering shows the whole page.
class PreviewArea : public QFrame {
    Q_OBJECT
public:
    explicit PreviewArea(QWidget* parent = nullptr);

    DesignBoard* board() const { return m_board; }
    // The line under the board that names the items the last rendering could not draw.
    QLabel* note() const { return m_note; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    DesignBoard* m_board = nullptr;
    QLabel* m_note = nullptr;
};
