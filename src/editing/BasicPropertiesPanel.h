#pragma once

#include "store/Records.h"

#include <QObject>

class BasicPropertiesForm;
class QWidget;
class TemplateStore;
class UndoStacks;

// The basic-properties panel of the main window: the form placed in the empty frame
// 外形框_基本属性 and its save button. It shows the selected template's stored values, and
// nothing while no template is selected.
class BasicPropertiesPanel : public QObject {
    Q_OBJECT
public:
    BasicPropertiesPanel(QWidget* window, TemplateStore& store, UndoStacks* undo = nullptr);

    // Reads the template's row and shows it, dropping unsaved edits; empty shows nothing.
    void showTemplate(const QString& templateId);
    QString templateId() const { return m_record.id; }
    QString templateName() const { return m_record.name; }
    // The row as stored (not what is typed into the panel).
    const TemplateRecord& record() const { return m_record; }

    // The main text block's 横坐标 and 纵坐标 boxes follow the block being dragged.
    void showLive(const TemplateRecord& row);
    // Writes a changed row and makes it an undo step (`what` is a TemplateChangeCommand::What).
    // False when the write failed; the user has been told.
    bool change(const TemplateRecord& before, const TemplateRecord& after, int what);
    // Writes a row and shows it; with `placeOnly` the panel keeps what else is typed into it.
    bool apply(const TemplateRecord& row, bool placeOnly);
    // True when the panel shows values that differ from the template's stored row.
    bool hasUnsavedEdits() const;
    // 超级按钮_保存基本属性: writes the panel, confirms; false when nothing was written.
    bool save();

Q_SIGNALS:
    void saved(const QString& templateId);

private:
    QWidget* m_window;
    TemplateStore& m_store;
    BasicPropertiesForm* m_form = nullptr;
    TemplateRecord m_record;
    UndoStacks* m_undo = nullptr;
    TemplateRecord m_shown; // m_record as the form reads it back right after showing it
};
