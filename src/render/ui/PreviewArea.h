#pragma once

#include <QWidget>

class DesignBoard;
class QFrame;
class QLabel;

// The content of the preview frame (分组框2): the hint 透明标签5 above the picture box 图片框1,
// which holds the design board centred in it. The board's fit area follows the picture box.
class PreviewArea : public QWidget {
    Q_OBJECT
public:
    explicit PreviewArea(QWidget* parent = nullptr);

    DesignBoard* board() const { return m_board; }
    QLabel* hint() const { return m_hint; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QLabel* m_hint = nullptr;
    QFrame* m_pictureBox = nullptr;
    DesignBoard* m_board = nullptr;
};
