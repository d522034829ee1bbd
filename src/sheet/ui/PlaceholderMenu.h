#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QWidget;

// Shows the linking rule where contents are typed: the content box gets the rule as its hover
// hint, and its context menu gains "插入EXCEL列" listing the imported sheet's columns; choosing
// one inserts its placeholder ("{姓名}", or "{#n}" where the name cannot say it) at the cursor;
// "按格式插入" offers the same with a format, and the numbering of the batch.
//
//     PlaceholderMenu::attach(box, [panel] { return panel->sheet().columnNames(); });
class PlaceholderMenu : public QObject {
    Q_OBJECT
public:
    // The column names in column order, asked afresh each time the menu opens.
    using Columns = std::function<QStringList()>;

    // The helper lives as long as the box (it is the box's child).
    static PlaceholderMenu* attach(QPlainTextEdit* box, Columns columns);
    static PlaceholderMenu* attach(QLineEdit* box, Columns columns);

    // The "插入EXCEL列" submenu as it would show now; exposed for tests and other menus.
    QMenu* columnMenu(QWidget* parent) const;
    // The "按格式插入" submenu: each column with the formats it can be written in
    // ("{颁发日期:大写}"), and the batch's numbering ("{序号}", "{序号:RY-2025-000}").
    QMenu* formatMenu(QWidget* parent) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PlaceholderMenu(QWidget* box, Columns columns);
    void insert(const QString& text) const;

    QWidget* m_box;
    Columns m_columns;
};
