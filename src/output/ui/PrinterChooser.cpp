#include "output/ui/PrinterChooser.h"

#include <QPrintDialog>
#include <QPrinter>

bool SystemPrinterChooser::choose(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    // One page per job: ranges and copies of pages make no sense for a certificate.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    return dialog.exec() == QDialog::Accepted;
}
