#pragma once

#include "editing/FontCombo.h"
#include "editing/NumberInput.h"
#include "layout/Units.h"
#include "widgets/ColourPicker.h"

#include <QCheckBox>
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

// The style rows both text item forms have, each form placing them where it has room: 字号,
// 字色, 角度, 加粗, 倾斜, 删除线, 下划线 and 是否显示. Sizes and angles take decimals both ways.
struct TextStyleRows {
    QLineEdit* size = nullptr;
    ColourPicker* colour = nullptr;
    QLineEdit* angle = nullptr;
    QCheckBox* bold = nullptr;
    QCheckBox* italic = nullptr;
    QCheckBox* strikeOut = nullptr;
    QCheckBox* underline = nullptr;
    QCheckBox* visible = nullptr;

    template <class Item> void show(const Item& item) const
    {
        size->setText(NumberInput::show(item.fontSize));
        colour->setColour(Units::colourFromNumber(item.colour));
        angle->setText(NumberInput::show(item.angle));
        bold->setChecked(item.bold);
        italic->setChecked(item.italic);
        strikeOut->setChecked(item.strikeOut);
        underline->setChecked(item.underline);
        visible->setChecked(item.visible);
    }
    template <class Item> void read(Item& item) const
    {
        item.fontSize = NumberInput::readDouble(size->text());
        item.colour = Units::numberFromColour(colour->colour());
        item.angle = NumberInput::readDouble(angle->text());
        item.bold = bold->isChecked();
        item.italic = italic->isChecked();
        item.strikeOut = strikeOut->isChecked();
        item.underline = underline->isChecked();
        item.visible = visible->isChecked();
    }
};
