#pragma once

#include "widgets/LineFrame.h"

#include <QList>

class ColourPicker;
class QCheckBox;

// The top bar 外形框2: the preview background colour, the print-background check box and the
// five large picture buttons (preview, export, batch export, print, batch print). Choosing a
// colour stores it in the configuration file at once.
class TopBar : public LineFrame {
    Q_OBJECT
public:
    explicit TopBar(QWidget* parent);

    ColourPicker* colourPicker() const { return m_picker; }
    QCheckBox* printBackground() const { return m_printBackground; }

    // The colour before any is stored: a neutral grey that sets a white certificate apart.
    static QColor initialColour() { return QColor(0x80, 0x80, 0x80); }
    // At the design width and wider the buttons stand where the design puts them (the last
    // ends at 732). A narrower bar, as on a 1024 × 768 screen, moves them closer together and
    // narrows them a little, their captions wrapping, down to MinWidth.
    static constexpr int DesignWidth = 735;
    static constexpr int MinWidth = 590;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeButtons();

    ColourPicker* m_picker;
    QCheckBox* m_printBackground;
    QList<QWidget*> m_buttons;
};
