#pragma once

#include <QByteArray>
#include <QPushButton>
#include <QStringList>
#include <functional>

class QMenu;

// "按EXCEL列链接照片" in the picture forms: its menu lists the imported sheet's columns, and
// choosing one links the picture item to it, so that each row's certificate shows the photo
// that the row's value names. The menu is filled afresh each time it opens.
class PhotoLinkButton : public QPushButton {
    Q_OBJECT
public:
    // The column names in column order; empty before an import.
    using Columns = std::function<QStringList()>;

    explicit PhotoLinkButton(QWidget* parent = nullptr);

    void setColumns(Columns columns) { m_columns = std::move(columns); }
    // The menu filled with the columns as it shows now (tests choose from it).
    QMenu* columnMenu();

    // What the item shows where no row is linked when the user has chosen no picture of its
    // own: a grey head-and-shoulders outline in the proportions of an ID photo, as PNG bytes.
    static QByteArray standInPicture();

Q_SIGNALS:
    // A column was chosen: its placeholder, "{照片}" or "{#3}".
    void linked(const QString& placeholder);

private:
    void fill();

    Columns m_columns;
    QMenu* m_menu;
};
