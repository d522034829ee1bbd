#pragma once

#include "output/OutputSource.h"
#include "store/SheetLayoutRecord.h"

#include <QDialog>
#include <QImage>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;
class TemplateStore;

// The window "拼版设置" of a template: the sheet its cards are printed on, the grid (columns ×
// rows, margins, gaps, order), the common card stocks as presets, "居中", the marks, the first
// cell, the back template and how the back is printed. A preview shows the whole first sheet
// with the current rows merged into its cards; a grid whose cards overlap or run off the sheet
// is named there, by how much, and is never stored. "保存" stores the layout (拼版表), "不拼版"
// removes it, so that the template prints one certificate a sheet again.
class SheetLayoutDialog : public QDialog {
    Q_OBJECT
public:
    // store and source must outlive the window; templateId is the template laid out.
    SheetLayoutDialog(TemplateStore& store, OutputSource& source, const QString& templateId, QWidget* parent = nullptr);

    // Opens the window for the selected template from the menu entry "拼版设置" of window.
    static void attach(
        QWidget* window, TemplateStore& store, OutputSource& source, std::function<QString()> templateId);

    // The layout as the window's fields show it.
    SheetLayoutRecord record() const;
    void setRecord(const SheetLayoutRecord& record);
    // The grid's fault, in the user's words; empty when it can be printed.
    QString problem() const;
    // The first sheet as the preview shows it (for tests and the preview widget).
    const QImage& preview() const { return m_preview; }

    void applyPreset(int index);
    void centre();
    bool save();
    bool removeLayout();

private:
    void refresh();
    void paperChanged();

    TemplateStore& m_store;
    OutputSource& m_source;
    QString m_templateId;
    QSizeF m_templateCard;
    std::optional<PaintCertificate> m_cards; // the current rows' cards, for the preview
    bool m_loading = false;

    QComboBox* m_preset;
    QComboBox* m_paper;
    QDoubleSpinBox* m_paperWidth;
    QDoubleSpinBox* m_paperHeight;
    QComboBox* m_orientation;
    QDoubleSpinBox* m_cardWidth;
    QDoubleSpinBox* m_cardHeight;
    QSpinBox* m_columns;
    QSpinBox* m_rows;
    QDoubleSpinBox* m_left;
    QDoubleSpinBox* m_top;
    QDoubleSpinBox* m_gapX;
    QDoubleSpinBox* m_gapY;
    QComboBox* m_order;
    QCheckBox* m_cropMarks;
    QCheckBox* m_outlines;
    QSpinBox* m_start;
    QComboBox* m_back;
    QComboBox* m_sides;
    QLabel* m_message;
    QLabel* m_sheet;
    QImage m_preview;
};
