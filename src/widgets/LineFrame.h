#pragma once

#include <QColor>
#include <QFrame>

// A frame drawn as a one-pixel line in a given colour with an optional fill: the containers and
// header bars of the main window. Drawn by hand rather than by a style sheet so that nothing
// cascades into the controls it holds.
class LineFrame : public QFrame {
    Q_OBJECT
public:
    explicit LineFrame(QWidget* parent, const QColor& line, const QColor& fill = QColor());

    QColor lineColour() const { return m_line; }
    QColor fillColour() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_line;
    QColor m_fill;
};
