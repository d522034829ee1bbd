#pragma once

#include "widgets/Prompter.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The window of a batch question with a choice of rows: the question (its count follows the
// rows chosen), "全部数据行" or "指定行号" with a box for a list such as "4-10, 15", and the number
// of certificates the choice makes, or why the typed rows cannot be taken. It cannot be
// confirmed while the typed rows are refused.
class RowsQuestionDialog : public QDialog {
    Q_OBJECT
public:
    RowsQuestionDialog(RowsQuestion question, QWidget* parent = nullptr);

    // The typed list when "指定行号" is chosen, else empty (all rows).
    QString rows() const;

private:
    void update();

    RowsQuestion m_question;
    QLabel* m_text;
    QRadioButton* m_all;
    QRadioButton* m_chosen;
    QLineEdit* m_rows;
    QLabel* m_count;
    QPushButton* m_ok;
};
