#pragma once

#include "sheet/DataSheet.h"

#include <QObject>
#include <QPointer>

class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

// The data source of the main window: owns the DataSheet the rest of the program reads and
// gives the controls of its frame their behaviour. The controls are found by name below the
// container: 单选框_本地 ("无数据源"), 单选框_外部 ("外部数据"), 按钮_导入EXCLE, 按钮_上一条,
// 按钮_下一条; the ones not there are simply not driven. 标签_数据源状态, when there, shows the
// workbook loaded and the current row ("第 k / N 条").
class DataSourcePanel : public QObject {
    Q_OBJECT
public:
    // How the state line names a text sheet's encoding: "UTF-8", "GBK", "Unicode UTF-16LE".
    static QString encodingName(const QString& encoding);

    explicit DataSourcePanel(QWidget* container);

    const DataSheet& sheet() const { return m_sheet; }
    // What a rendering draws for a stored content (main text, positioned text, QR contents).
    QString resolveCurrent(const QString& content) const { return m_sheet.resolveCurrent(content); }

    void setSource(DataSheet::Source source);

    // Reads the workbook into the sheet and tells the user how it went. A new import replaces
    // the previous sheet: after a failed import, or one without data rows, there is no sheet
    // and "无数据源" is selected, so that no earlier list goes on driving the board and the
    // batches unseen. After a good import the first data row is current and "外部数据" is
    // selected.
    bool importWorkbook(const QString& file, int headerRow);

public Q_SLOTS:
    // "从EXCEL导入": the import window, filled with the file and header row in use.
    void openImportDialog();
    void previous();
    void next();

Q_SIGNALS:
    // A new sheet was imported (its columns may differ).
    void sheetChanged();
    void currentRowChanged(int row);
    void sourceChanged(DataSheet::Source source);
    // What linked contents show may have changed: an import, a source change, or a row move
    // while "外部数据" is chosen. A rendering redraws.
    void contentsChanged();

private:
    void showSource();
    void showState();
    void replaceSheet(DataSheet sheet);
    void moved();
    void message(const QString& text);

    QPointer<QWidget> m_container;
    QPointer<QRadioButton> m_none;
    QPointer<QRadioButton> m_external;
    QPointer<QLabel> m_state;
    // What the import window shows next time: the last workbook tried, good or not.
    QString m_lastFile;
    int m_lastHeaderRow = 0;
    DataSheet m_sheet;
};
