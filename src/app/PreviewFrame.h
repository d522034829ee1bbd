#pragma once

#include <QGroupBox>

class QLabel;
class QVBoxLayout;

// The preview frame 分组框2: the hint 透明标签5 at the top and, below it, the preview surface
// that the rendering puts in with setPreviewWidget. The surface takes all the room the frame
// gets, so it grows with the window.
class PreviewFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit PreviewFrame(QWidget* parent);

    // Puts the preview surface below the hint; the frame takes ownership. A widget set before
    // is deleted.
    void setPreviewWidget(QWidget* widget);
    QWidget* previewWidget() const { return m_preview; }
    QLabel* hint() const { return m_hint; }

private:
    QVBoxLayout* m_layout;
    QLabel* m_hint;
    QWidget* m_preview;
};
