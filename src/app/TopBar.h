#pragma once

#include "widgets/LineFrame.h"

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
    // The last button ends at 732; a narrower bar would cut it off.
    static constexpr int MinWidth = 735;

private:
    ColourPicker* m_picker;
    QCheckBox* m_printBackground;
};
