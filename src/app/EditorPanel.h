#pragma once

#include "widgets/LineFrame.h"
#include "store/Records.h"

#include <QPoint>
#include <functional>

class PictureButton;
class QLabel;

// One of the four editor panels laid over the main window: a frame with its title at the top
// left and its save and close buttons at the top right; the editing code adds the fields.
// The close button hides the panel. Pressing the left button on the panel's own surface and
// dragging moves the panel, so that it can be pushed off the part of the preview it covers.
class EditorPanel : public LineFrame {
    Q_OBJECT
public:
    EditorPanel(ItemKind kind, QWidget* parent);

    ItemKind kind() const { return m_kind; }
    PictureButton* saveButton() const { return m_save; }
    PictureButton* closeButton() const { return m_close; }
    // Asked before the close button hides the panel: false keeps it open.
    void setCloseGuard(std::function<bool()> guard) { m_closeGuard = std::move(guard); }
    // Where the panel stands at the design size of the main window.
    QRect designGeometry() const { return m_design; }
    // Keeps the panel inside its container, moving it as little as needed.
    void keepInside(const QRect& area);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ItemKind m_kind;
    QRect m_design;
    PictureButton* m_save;
    PictureButton* m_close;
    std::function<bool()> m_closeGuard;
    QPoint m_grab;
    bool m_dragging = false;
};
