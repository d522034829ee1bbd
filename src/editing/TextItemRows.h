#pragma once

#include "editing/FontCombo.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>

// The rows both text item forms begin with: 编号 (read-only), 名称, 内容 and 字体, and what
// the two forms do alike with them. Made by FormBuilder::textItemRows.
struct TextItemRows {
    QLineEdit* id = nullptr;
    QLineEdit* name = nullptr;
    QPlainTextEdit* content = nullptr;
    FontCombo* font = nullptr;

    template <class Item> void show(const Item& item) const
    {
        id->setText(item.id);
        name->setText(item.name);
        content->setPlainText(item.content);
        font->setFontName(item.font);
    }
    template <class Item> void read(Item& item) const
    {
        item.name = name->text();
        item.content = content->toPlainText();
        item.font = font->fontName();
    }
    // The add dialog's checks: the name first, then the content.
    QString firstProblem(const QString& nameMissing, const QString& contentMissing) const
    {
        if (name->text().isEmpty())
            return nameMissing;
        if (content->toPlainText().isEmpty())
            return contentMissing;
        return QString();
    }
};
