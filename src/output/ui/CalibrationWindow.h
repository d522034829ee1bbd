#pragma once

#include "output/PrintCalibration.h"

#include <QDialog>

class OutputSource;
class QComboBox;
class QDoubleSpinBox;
class QLabel;

// The window "打印校准": the stored correction of the chosen printer (offsets in millimetres,
// scales in percent), a calibration page printed on the current template's paper without any
// correction, and the correction computed from what the user measured on that page. Values
// are stored when "保存" is pressed.
class CalibrationWindow : public QDialog {
    Q_OBJECT
public:
    // source gives the current template's paper; it must outlive the window.
    CalibrationWindow(OutputSource& source, QWidget* parent = nullptr);

    QString printerName() const;
    PrintCalibration values() const;
    void setValues(const PrintCalibration& calibration);

    void printPage();
    void compute();
    // Saves as "保存" does; false when the values could not be stored (the user was told).
    bool save();
    // 关闭, Esc and the close box: values changed since they were loaded or saved are saved,
    // dropped or kept open as the user answers "当前修改尚未保存，是否保存？".
    void reject() override;

private:
    void loadPrinter();
    bool currentPage(OutputPage* page);

    OutputSource& m_source;
    QComboBox* m_printer;
    QDoubleSpinBox* m_value[4];
    QDoubleSpinBox* m_measured[4];
    QLabel* m_paper;
    PrintCalibration m_kept; // what the boxes showed when the printer's values were loaded or saved
};
