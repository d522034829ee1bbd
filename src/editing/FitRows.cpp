/*
 * Builds the form rows that say what a text does when it is wider than its box, and moves their
 * values between the controls and an item. make creates a combo with the wrap and shrink choices
 * and two number edits named from a prefix, then keeps enabled only the edit that belongs to the
 * current choice. The header's show and read templates pass an item's fields through showValues
 * and through modeText, minimumValue and maxLinesValue. A zero or negative number is shown as an
 * empty box, and reading clamps it back to zero.
 */
#include "editing/FitRows.h"

#include "editing/FormBuilder.h"
#include "editing/NumberInput.h"
#include "layout/TextFit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QObject>

#include <algorithm>

FitRows FitRows::make(FormBuilder& f, const QString& prefix, int top, int width)
{
    FitRows rows;
    const QByteArray mode = (QStringLiteral("组合框_") + prefix + QStringLiteral("超出宽度时")).toUtf8();
    const QByteArray minimum = (QStringLiteral("编辑框_") + prefix + QStringLiteral("最小字号")).toUtf8();
    const QByteArray lines = (QStringLiteral("编辑框_") + prefix + QStringLiteral("最多行数")).toUtf8();
    f.label(QStringLiteral("超出宽度时"), 4, top, 64);
    rows.mode = f.comboBox(mode.constData(), { TextFit::wrapText(), TextFit::shrinkText() }, 70, top, 84);
    rows.mode->setToolTip(QStringLiteral("内容比宽度长时：换行，或缩小字号排成一行"));
    // Each edit takes half of what the labels leave, at most 44: a width of 260 gives 44, a width
    // of 200 gives 30.
    const int box = std::min(44, (width - 140) / 2);
    f.label(QStringLiteral("最小字号"), 4, top + 24, 52);
    rows.minimum = f.decimalEdit(minimum.constData(), 58, top + 24, box);
    rows.minimum->setToolTip(QStringLiteral("缩小字号时最小缩到多少磅；不填为原字号的一半"));
    f.label(QStringLiteral("磅"), 60 + box, top + 24, 16);
    f.label(QStringLiteral("最多行数"), 78 + box, top + 24, 52);
    rows.maxLines = f.integerEdit(lines.constData(), 132 + box, top + 24, box);
    rows.maxLines->setToolTip(QStringLiteral("换行时最多排几行；不填为不限"));
    // Each number belongs to one choice: the other is shown but cannot be typed in.
    QLineEdit* minimumBox = rows.minimum;
    QLineEdit* linesBox = rows.maxLines;
    // Index 0 (换行) enables 最多行数 and index 1 (缩小字号) enables 最小字号, the disabled one still showing
    // its text.
    auto follow = [minimumBox, linesBox](int index) {
        minimumBox->setEnabled(index == 1);
        linesBox->setEnabled(index == 0);
    };
    QObject::connect(rows.mode, &QComboBox::currentIndexChanged, rows.mode, follow);
    // Called once by hand because the combo starts at index 0 and emits no change for that.
    follow(0);
    return rows;
}

void FitRows::showValues(const QString& overflow, double minimum, int lines) const
{
    // Any stored text TextFit::shrinks does not accept, empty included, is shown as 换行.
    mode->setCurrentIndex(TextFit::shrinks(overflow) ? 1 : 0);
    this->minimum->setText(minimum > 0 ? NumberInput::show(minimum) : QString());
    maxLines->setText(lines > 0 ? QString::number(lines) : QString());
}

QString FitRows::modeText(const QString& stored) const
{
    if (mode->currentIndex() == 1)
        return TextFit::shrinkText();
    // A shrink value stored before is rewritten as 换行, but any other stored text, an empty one
    // included, is written back unchanged.
    return TextFit::shrinks(stored) ? TextFit::wrapText() : stored;
}

double FitRows::minimumValue() const
{
    // Negatives clamp to zero, which showValues shows as an empty box.
    return std::max(0.0, NumberInput::readDouble(minimum->text()));
}

int FitRows::maxLinesValue() const
{
    return std::max(0, NumberInput::readInt(maxLines->text()));
}
