#pragma once

#include <QFrame>
#include <optional>

class BoardRuler;
class DesignBoard;
class QLabel;
class QScrollArea;

// The picture box 图片框1 that the preview frame (分组框2) shows below its hint: white, with the
// design board centred in it, millimetre rulers along its top and left edges and a status line
// at the bottom with the pointer's position on the page and, in red, the items the page could
// not draw. The board's fit area follows the
// room beside the rulers, so that the next rendering shows the whole page.
//
// Ctrl+wheel zooms about the pointer, Ctrl+0 fits the page again, the plain wheel scrolls.
class PreviewArea : public QFrame {
    Q_OBJECT
public:
    explicit PreviewArea(QWidget* parent = nullptr);

    DesignBoard* board() const { return m_board; }
    // The line under the board that names the items the last rendering could not draw.
    QLabel* note() const { return m_note; }
    QScrollArea* scrollArea() const { return m_scroll; }
    QLabel* statusLine() const { return m_status; }

    // Zooms by a factor keeping the page point under `viewportPos` where it is, also where the
    // page is smaller than the view (it is then no longer centred).
    void zoomAt(const QPoint& viewportPos, double factor);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void updateRulers();
    void showPointer(const QPointF& boardPos);
    void followPointer();
    void showStatus();
    void showNote();

    // The desk the board lies on (the scroll area's widget) sized, and the board placed on it.
    void placeBoard(const QSize& desk, const QPoint& boardAt);

    QWidget* m_desk = nullptr;
    DesignBoard* m_board = nullptr;
    QSize m_placedBoard;
    bool m_zooming = false;
    // The pointer's place in the view and the page point under it at the first of the notches.
    std::optional<std::pair<QPoint, QPointF>> m_anchor;
    QLabel* m_note = nullptr;
    QScrollArea* m_scroll = nullptr;
    BoardRuler* m_top = nullptr;
    BoardRuler* m_left = nullptr;
    QLabel* m_status = nullptr;
    QString m_pointer;
    // Where the pointer rests over the board, in the viewport: the page moves under it when the
    // board zooms or scrolls.
    std::optional<QPoint> m_pointerAt;
};
