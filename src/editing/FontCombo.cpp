/*
 * Editable font-name combo box whose list is rebuilt from fontNames() at construction and again
 * each time the popup opens. The text the user typed or picked survives each rebuild, and an empty
 * box is read and set as defaultFont().
 */
#include "editing/FontCombo.h"

#include <QFontDatabase>
#include <QLineEdit>

FontCombo::FontCombo(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    // NoInsert keeps a typed name out of the list, so the list holds only what fontNames()
    // returns.
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(20);
    refill();
    setFontName(defaultFont());
}

QString FontCombo::defaultFont()
{
    return QStringLiteral("宋体");
}

QStringList FontCombo::fontNames()
{
    // Templates made on Windows name these faces; the rendering maps them to installed ones.
    QStringList names = {
        QStringLiteral("宋体"),
        QStringLiteral("新宋体"),
        QStringLiteral("黑体"),
        QStringLiteral("楷体"),
        QStringLiteral("仿宋"),
        QStringLiteral("微软雅黑"),
        QStringLiteral("隶书"),
        QStringLiteral("幼圆"),
        QStringLiteral("等线"),
        QStringLiteral("华文宋体"),
        QStringLiteral("华文中宋"),
        QStringLiteral("华文楷体"),
        QStringLiteral("华文仿宋"),
        QStringLiteral("华文行楷"),
        QStringLiteral("华文隶书"),
        QStringLiteral("华文细黑"),
        QStringLiteral("方正舒体"),
        QStringLiteral("方正姚体"),
    };
    // Installed families go after the fixed names, and any already listed is skipped, so each name
    // appears once.
    for (const QString& family : QFontDatabase::families())
        if (!names.contains(family))
            names << family;
    return names;
}

QString FontCombo::fontName() const
{
    const QString name = currentText().trimmed();
    return name.isEmpty() ? defaultFont() : name;
}

void FontCombo::setFontName(const QString& name)
{
    setEditText(name.trimmed().isEmpty() ? defaultFont() : name);
}

void FontCombo::showPopup()
{
    refill();
    QComboBox::showPopup();
}

void FontCombo::refill()
{
    // Refilling must not change what the user has typed or chosen.
    const QString typed = currentText();
    // Signals are blocked so that clear() and addItems() report no selection change. The earlier
    // blocking state is put back rather than forced off.
    const bool blocked = blockSignals(true);
    clear();
    addItems(fontNames());
    setEditText(typed);
    blockSignals(blocked);
}
