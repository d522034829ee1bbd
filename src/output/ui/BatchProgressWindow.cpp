/*
 * Drives a window-modal Qt progress dialog for a batch: the batch calls proceed before each
 * certificate and finished at the end. The dialog is set up hidden here, shown on the first row
 * and deleted with this object.
 */
#include "output/ui/BatchProgressWindow.h"

#include <QCoreApplication>
#include <QProgressDialog>

BatchProgressWindow::BatchProgressWindow(QWidget* parent, const QString& verb)
    : m_dialog(new QProgressDialog(parent))
    , m_verb(verb)
{
    m_dialog->setObjectName(QStringLiteral("批量进度窗口"));
    m_dialog->setWindowTitle(QStringLiteral("批量") + verb);
    m_dialog->setCancelButtonText(QStringLiteral("取消"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(0);
    // With auto-close and auto-reset off, reaching the maximum neither hides nor resets the
    // dialog; only finished() hides it.
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumWidth(320);
}

BatchProgressWindow::~BatchProgressWindow()
{
    delete m_dialog;
}

QString BatchProgressWindow::labelText(const QString& verb, int index, int total, int sheetRow)
{
    return QStringLiteral("正在%1第 %2 张，共 %3 张（EXCEL第 %4 行）")
        .arg(verb)
        .arg(index + 1)
        .arg(total)
        .arg(sheetRow);
}

bool BatchProgressWindow::proceed(int index, int total, const BatchRow& row)
{
    // Only index 0 sets the range and shows the dialog, so a batch must start its calls at 0.
    if (index == 0) {
        m_dialog->setRange(0, total);
        m_dialog->show();
    }
    m_dialog->setValue(index);
    m_dialog->setLabelText(labelText(m_verb, index, total, row.sheetRow));
    // Handles pending clicks so that a cancel pressed during the last certificate is seen by
    // wasCanceled before this returns.
    QCoreApplication::processEvents();
    return !m_dialog->wasCanceled();
}

void BatchProgressWindow::finished()
{
    m_dialog->hide();
}
