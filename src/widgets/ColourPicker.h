#pragma once

#include <QColor>
#include <QWidget>

// A small swatch showing a colour; clicking it opens the colour dialog.
// colourChosen is emitted only when the user picks a colour, not by setColour().
class ColourPicker : public QWidget {
    Q_OBJECT
public:
    explicit ColourPicker(QWidget* parent = nullptr);

    QColor colour() const { return m_colour; }
    void setColour(const QColor& colour);
    // Used by the click and by tests: sets the colour and emits colourChosen.
    void choose(const QColor& colour);

Q_SIGNALS:
    void colourChosen(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openDialog();
    QColor m_colour = Qt::black;
};
