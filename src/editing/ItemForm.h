#pragma once

#include <QString>
#include <QWidget>

// The fields of one item kind. A kind's form class sits both in its add dialog and in its
// editor panel, with the same control names in both. Besides this interface a form offers
//     void startNew(const QString& id, const QString& templateId);  // initial values
//     void setItem(const Record& item);                               // a stored row
//     Record item() const;  // the row set from the controls, keeping what the form does not edit
// which TypedItemKind calls.
class ItemForm : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    ~ItemForm() override;

    // The add dialog's checks in their order: the first failure's message, or empty.
    virtual QString firstProblem() const = 0;
};
