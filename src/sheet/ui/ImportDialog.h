#pragma once

#include <QDialog>

class QLineEdit;

// "导入EXCEL": choose a workbook and name the row that holds its column names. Confirming
// checks the two boxes in order and closes the window; the import itself is run by whoever
// opened it (the imported sheet belongs to the main window, not to this window).
class ImportDialog : public QDialog {
    Q_OBJECT
public:
    explicit ImportDialog(QWidget* parent = nullptr);

    QString path() const;
    void setPath(const QString& path);
    // 0 when the box is empty.
    int headerRow() const;
    void setHeaderRow(int row);

    // Workbooks and the text sheets read alike (comma-separated .csv, tab-separated .txt).
    static QString fileFilter()
    {
        return QStringLiteral("EXCEL表格或CSV文件(*.xls;*.xlsx;*.csv;*.txt)|*.xls;*.xlsx;*.csv;*.txt|"
                              "EXCEL表格文件(*.xls;*.xlsx)|*.xls;*.xlsx|CSV文本文件(*.csv;*.txt)|*.csv;*.txt");
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void choose();
    void confirm();

    QLineEdit* m_path;
    QLineEdit* m_headerRow;
};
