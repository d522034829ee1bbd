#pragma once

#include <QWidget>
#include <optional>

// A millimetre ruler along one edge of the preview: 0 at the page's edge, ticks that thin out
// as the page gets smaller on the screen, and a mark where the pointer is.
class BoardRuler : public QWidget {
    Q_OBJECT
public:
    static constexpr int Thickness = 18;

    BoardRuler(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Where the page's 0 lies along the ruler, in the ruler's pixels, and pixels per millimetre.
    void setScale(double origin, double pixelsPerMm);
    // The pointer's position along the ruler, in millimetres; none hides the mark.
    void setMark(std::optional<double> mm);
    std::optional<double> mark() const { return m_mark; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation m_orientation;
    double m_origin = 0;
    double m_pixelsPerMm = 0;
    std::optional<double> m_mark;
};
