#pragma once

#include <QObject>

class QWidget;
class TemplateEditing;
class TemplateStore;

// "导出模板", "导入模板" and "复制模板": a menu "模板文件" before "程序帮助", and the same entries in
// the template list's context menu. Each entry is a QAction named by its text. Exporting and
// copying act on the selected template as stored, after unsaved edits were settled; an imported
// or copied template is selected in the list once it is added.
class TemplateFileActions : public QObject {
    Q_OBJECT
public:
    TemplateFileActions(QWidget* window, TemplateStore& store, TemplateEditing* editing);

    void exportTemplate();
    void importTemplate();
    void copyTemplate();

private:
    // The selected template once its edits are settled; empty (with the reason told) when none.
    QString settledTemplate();

    QWidget* m_window;
    TemplateStore& m_store;
    TemplateEditing* m_editing;
};
