/*
 * Ties the radio buttons, buttons and status label found by object name under the container to the
 * DataSheet it owns, and keeps them in step with it. A control that is not found is left undriven,
 * so every use checks its pointer first. The sheet changes through replaceSheet (a new or cleared
 * sheet) and setSource (the radio choice), which update the controls and then emit signals. Moving
 * between rows goes through previous and next, which call moved. importWorkbook runs
 * DataSheet::import behind a delayed, cancellable progress window and remembers the file and
 * header row for the next import window.
 */
#include "sheet/ui/DataSourcePanel.h"

#include "widgets/Prompter.h"
#include "sheet/ui/ImportDialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

DataSourcePanel::DataSourcePanel(QWidget* container)
    : QObject(container)
    , m_container(container)
{
    // Lookups are by object name: a control whose name differs is not found and is not driven.
    m_none = container->findChild<QRadioButton*>(QStringLiteral("单选框_本地"));
    m_external = container->findChild<QRadioButton*>(QStringLiteral("单选框_外部"));
    m_state = container->findChild<QLabel*>(QStringLiteral("标签_数据源状态"));
    // The controls show the sheet's state before any connection exists.
    showSource();
    showState();
    if (m_none)
        connect(m_none, &QRadioButton::toggled, this, [this](bool on) {
            // Only the button being turned on acts, so turning the other one off does not set the
            // source again.
            if (on)
                setSource(DataSheet::Source::None);
        });
    if (m_external)
        connect(m_external, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                setSource(DataSheet::Source::External);
        });
    if (auto* b = container->findChild<QPushButton*>(QStringLiteral("按钮_导入EXCLE")))
        connect(b, &QPushButton::clicked, this, &DataSourcePanel::openImportDialog);
    if (auto* b = container->findChild<QPushButton*>(QStringLiteral("按钮_上一条")))
        connect(b, &QPushButton::clicked, this, &DataSourcePanel::previous);
    if (auto* b = container->findChild<QPushButton*>(QStringLiteral("按钮_下一条")))
        connect(b, &QPushButton::clicked, this, &DataSourcePanel::next);
}

void DataSourcePanel::showSource()
{
    // Any source other than External shows as m_none.
    QRadioButton* on = m_sheet.source() == DataSheet::Source::External ? m_external : m_none;
    if (on && !on->isChecked()) {
        // Blocking toggled keeps the connected lambda from calling setSource, so showing the
        // source emits nothing.
        const QSignalBlocker block(on);
        on->setChecked(true);
    }
}

QString DataSourcePanel::encodingName(const QString& encoding)
{
    // For example, "UTF-16LE" is shown as "Unicode UTF-16LE", and GB18030 is shown as GBK.
    if (encoding == QLatin1String("GB18030"))
        return QStringLiteral("GBK");
    if (encoding.startsWith(QLatin1String("UTF-16")))
        return QStringLiteral("Unicode ") + encoding;
    return encoding;
}

void DataSourcePanel::showState()
{
    if (!m_state)
        return;
    if (m_sheet.isEmpty()) {
        m_state->setText(QStringLiteral("未导入EXCEL数据"));
        m_state->setToolTip(QString());
        return;
    }
    // A text sheet says what it was read as: a wrong guess would show in every name.
    const QString read = m_sheet.textEncoding().isEmpty() ? QString()
                                                          : QStringLiteral("（%1编码）").arg(encodingName(m_sheet.textEncoding()));
    // currentRow is zero-based, so row 0 of 12 rows shows "第 1 / 12 条".
    m_state->setText(QStringLiteral("%1%2　第 %3 / %4 条")
                         .arg(QFileInfo(m_sheet.file()).fileName(), read)
                         .arg(m_sheet.currentRow() + 1)
                         .arg(m_sheet.rowCount()));
    // The label shows only the file name; the tooltip gives the full path.
    m_state->setToolTip(m_sheet.file());
}

void DataSourcePanel::replaceSheet(DataSheet sheet)
{
    // The source is taken before the move overwrites it, so sourceChanged fires only on a real
    // change.
    const DataSheet::Source before = m_sheet.source();
    m_sheet = std::move(sheet);
    showSource();
    showState();
    emit sheetChanged();
    emit currentRowChanged(m_sheet.currentRow());
    if (before != m_sheet.source())
        emit sourceChanged(m_sheet.source());
    // contentsChanged always comes last, after the sheet, row and source signals.
    emit contentsChanged();
}

void DataSourcePanel::setSource(DataSheet::Source source)
{
    // Choosing the current source again emits nothing.
    if (source == m_sheet.source())
        return;
    // Only the source changes: the rows stay, and sheetChanged is not emitted.
    m_sheet.setSource(source);
    showSource();
    emit sourceChanged(source);
    emit contentsChanged();
}

void DataSourcePanel::message(const QString& text)
{
    Prompter::instance().message(m_container ? m_container->window() : nullptr, text);
}

bool DataSourcePanel::importWorkbook(const QString& file, int headerRow)
{
    // A large workbook takes a few seconds: after half a second a progress window shows how far
    // the reading has come and lets the user cancel it.
    QWidget* window = m_container ? m_container->window() : nullptr;
    // Recorded before reading, so a file that fails still fills the next import window.
    m_lastFile = file;
    m_lastHeaderRow = headerRow;
    QProgressDialog progress(QStringLiteral("正在读取EXCEL表格……"), QStringLiteral("取消"), 0, 100, window);
    progress.setWindowTitle(QStringLiteral("导入EXCEL"));
    progress.setWindowModality(Qt::WindowModal);
    // The window appears only if the import is still running after 500 ms.
    progress.setMinimumDuration(500);
    // Without this, reaching 100 would reset the window before the import returns.
    progress.setAutoReset(false);
    progress.setValue(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The callback reports each percent and returns false once the user has cancelled.
    Result<DataSheet> imported = DataSheet::import(file, headerRow, [&progress](int percent) {
        progress.setValue(percent);
        return !progress.wasCanceled();
    });
    QApplication::restoreOverrideCursor();
    progress.close();
    if (!imported || imported->isEmpty()) {
        // The earlier sheet goes too: the board shows the stored contents again, and the
        // batches find no rows rather than the previous list's.
        if (!m_sheet.isEmpty() || m_sheet.source() != DataSheet::Source::None)
            replaceSheet(DataSheet());
        // A read with no rows gets its own message; a failed read shows the reader's error.
        message(imported ? QStringLiteral("没有获取到有效的EXCEL数据值") : imported.error());
        return false;
    }
    DataSheet sheet = std::move(imported.value());
    // The source is set before replaceSheet, so sourceChanged reports External.
    sheet.setSource(DataSheet::Source::External);
    replaceSheet(std::move(sheet));
    message(QStringLiteral("EXCEL导入完成"));
    return true;
}

void DataSourcePanel::openImportDialog()
{
    ImportDialog dialog(m_container ? m_container->window() : nullptr);
    dialog.setPath(m_lastFile);
    dialog.setHeaderRow(m_lastHeaderRow);
    // Nothing is imported when the window is cancelled.
    if (dialog.exec() == QDialog::Accepted)
        importWorkbook(dialog.path(), dialog.headerRow());
}

void DataSourcePanel::moved()
{
    showState();
    emit currentRowChanged(m_sheet.currentRow());
    // Rendered contents change with the row only while the sheet is linked.
    if (m_sheet.linksContents())
        emit contentsChanged();
}

void DataSourcePanel::previous()
{
    if (m_sheet.isEmpty()) {
        message(QStringLiteral("当前没有EXCEL数据，请先从EXCEL导入。"));
    } else if (!m_sheet.previous()) {
        message(QStringLiteral("已到最前面一条数据"));
    } else {
        moved();
    }
}

void DataSourcePanel::next()
{
    if (m_sheet.isEmpty()) {
        message(QStringLiteral("当前没有EXCEL数据，请先从EXCEL导入。"));
    } else if (!m_sheet.next()) {
        message(QStringLiteral("已到最后一条数据"));
    } else {
        moved();
    }
}
