#pragma once

class QPrinter;
class QWidget;

// Offers the printer choice once per print operation. The program uses the system print
// dialog; tests install one that prints to a PDF file without asking.
class PrinterChooser {
public:
    virtual ~PrinterChooser() = default;
    // False when the user cancels.
    virtual bool choose(QPrinter& printer, QWidget* parent) = 0;
};

class SystemPrinterChooser : public PrinterChooser {
public:
    bool choose(QPrinter& printer, QWidget* parent) override;
};
