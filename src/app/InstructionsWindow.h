#pragma once

#include <QDialog>

class QPlainTextEdit;

// The instructions window "操作说明": the program folder's help.txt (GBK) shown unchanged,
// read-only and scrollable. Resizable; the text box follows the window's size; Esc closes it.
class InstructionsWindow : public QDialog {
    Q_OBJECT
public:
    explicit InstructionsWindow(QWidget* parent = nullptr);

    // The text shown for a file: its content decoded from GBK, or a short explanation when the
    // file is missing or cannot be read.
    static QString textOf(const QString& file);
    // help.txt is a few hundred kilobytes; anything far larger is not the program's help.
    static constexpr qint64 MaxHelpBytes = 16 << 20;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPlainTextEdit* m_text;
};
