#pragma once

#include <QDialog>

// The about window "关于程序": the program's picture, name and version, three contact lines
// and a notice. Fixed size, close and minimise boxes; Esc closes it.
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);
};
