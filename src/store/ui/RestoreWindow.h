#pragma once

#include "store/StoreRestore.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TemplateStore;

// "数据恢复导入操作": replaces the template data with that of a chosen .mdb file. The window
// runs the import itself on "执行导入" and stays open afterwards; it has no close box and is
// left with "取消导入".
//
// The progress bars divide the work so: 进度条1 counts the five tables, 进度条2 the rows of
// the table being copied.
class RestoreWindow : public QDialog {
    Q_OBJECT
public:
    RestoreWindow(TemplateStore& store, QWidget* parent = nullptr);

    QString source() const;
    void setSource(const QString& path);
    QString step() const;

Q_SIGNALS:
    // A text of 标签_过程提示, as it is shown (empty when the label is cleared).
    void stepShown(const QString& text);
    // The restore went through: the template database holds the source's rows.
    void databaseReplaced();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void choose();
    void runImport();
    bool showProgress(const StoreRestore::Progress& progress);
    void showStep(const QString& text);
    void setRunning(bool running);
    void resetBars();
    QString failureText(StoreRestore::Outcome outcome) const;

    TemplateStore& m_store;
    QLineEdit* m_source;
    QLineEdit* m_password;
    QProgressBar* m_tables;
    QProgressBar* m_rows;
    QLabel* m_step;
    QPushButton* m_choose;
    QPushButton* m_import;
    QPushButton* m_cancel;
    bool m_running = false;
    bool m_copying = false;
    QElapsedTimer m_sincePaint;
};
