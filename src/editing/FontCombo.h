#pragma once

#include <QComboBox>

// Editable font-name box: "宋体" first, the font names Chinese Windows users know, then every
// family installed here. The list is read again each time it is about to drop down, so a
// font installed while the program runs shows up; a name can also be typed.
class FontCombo : public QComboBox {
    Q_OBJECT
public:
    explicit FontCombo(QWidget* parent = nullptr);

    static QString defaultFont(); // "宋体"
    static QStringList fontNames();

    // The typed or chosen name; an empty box means the default font.
    QString fontName() const;
    void setFontName(const QString& name);

    void showPopup() override;

private:
    void refill();
};
