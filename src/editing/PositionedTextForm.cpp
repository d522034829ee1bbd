/*
 * Builds a fixed-size form for a positioned text item and moves values between that form and a
 * PositionedTextItem. The text rows, the style rows and the fit rows are helper groups made
 * through FormBuilder, and each of them shows and reads its own fields. The form itself keeps the
 * position, size, spacing and orientation controls. setItem fills every control from an item and
 * keeps that item. item() starts from the kept copy and overwrites only the fields that have a
 * control, so fields with no control survive the round trip. startNew makes a blank item with only
 * its id and template id, shows it, then empties the number boxes.
 */
#include "editing/PositionedTextForm.h"

#include "widgets/ColourPicker.h"
#include "editing/FontCombo.h"
#include "editing/FormBuilder.h"
#include "editing/NumberInput.h"
#include "layout/Units.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

PositionedTextForm::PositionedTextForm(QWidget* parent)
    : ItemForm(parent)
{
    // Every control below is placed at absolute coordinates inside these 248 × 420 pixels, so a
    // row added here needs room made below it.
    setFixedSize(248, 420);
    FormBuilder f(this);
    // The returned TextItemRows shows, reads and checks the number, name, content and font rows as
    // one group.
    m_text = f.textItemRows(
        "编辑框_其他文本编号", "编辑框_其他文本名称", "编辑框_其他文本内容", "组合框_其他文本字体", 42, 200);
    f.label(QStringLiteral("字号"), 4, 154, 36);
    m_style.size = f.decimalEdit("编辑框_其他文本字号", 42, 154, 50);
    f.label(QStringLiteral("磅"), 94, 154, 16);
    f.label(QStringLiteral("字色"), 124, 154, 30);
    m_style.colour = f.colourPicker("颜色选择器_其他文本字色", 160, 154, 46);
    f.label(QStringLiteral("角度"), 4, 178, 36);
    m_style.angle = f.decimalEdit("编辑框_其他文本角度", 42, 178, 50);
    m_rotateWhole = f.checkBox("选择框_横排整体角度偏转", QStringLiteral("横排整体角度偏转"), 100, 178, 144);
    f.label(QStringLiteral("横位"), 4, 202, 36);
    m_x = f.decimalEdit("编辑框_其他文本横位", 42, 202, 50);
    f.label(QStringLiteral("mm"), 94, 202, 22);
    f.label(QStringLiteral("竖位"), 124, 202, 30);
    m_y = f.decimalEdit("编辑框_其他文本竖位", 160, 202, 50);
    f.label(QStringLiteral("mm"), 212, 202, 22);
    f.label(QStringLiteral("宽度"), 4, 226, 36);
    m_width = f.decimalEdit("编辑框_其他文本宽度", 42, 226, 50);
    f.label(QStringLiteral("mm"), 94, 226, 22);
    // The column length a vertical text shrinks to fit.
    f.label(QStringLiteral("高度"), 124, 226, 30);
    m_height = f.decimalEdit("编辑框_其他文本高度", 160, 226, 50);
    m_height->setToolTip(QStringLiteral("竖排缩小字号时一列的长度；不填时用宽度"));
    f.label(QStringLiteral("mm"), 212, 226, 22);
    f.label(QStringLiteral("字距"), 4, 250, 36);
    m_letterSpacing = f.decimalEdit("编辑框_其他文本字距", 42, 250, 50);
    f.label(QStringLiteral("磅"), 94, 250, 16);
    f.label(QStringLiteral("行距"), 124, 250, 30);
    m_lineSpacing = f.decimalEdit("编辑框_其他文本行距", 160, 250, 50);
    f.label(QStringLiteral("磅"), 212, 250, 16);
    m_vertical = f.checkBox("选择框_其他文本竖排", QStringLiteral("竖排"), 4, 276, 62);
    m_rotateLatin = f.checkBox("选择框_其他文本字母数字翻转90度", QStringLiteral("字母数字翻转90度"), 70, 276, 170);
    m_centred = f.checkBox("选择框_其他文本居中", QStringLiteral("居中"), 4, 300, 62);
    m_style.bold = f.checkBox("选择框_其他文本加粗", QStringLiteral("加粗"), 70, 300, 58);
    m_style.italic = f.checkBox("选择框_其他文本倾斜", QStringLiteral("倾斜"), 132, 300, 58);
    m_style.strikeOut = f.checkBox("选择框_其他文本删除线", QStringLiteral("删除线"), 4, 324, 62);
    m_style.underline = f.checkBox("选择框_其他文本下划线", QStringLiteral("下划线"), 70, 324, 70);
    m_style.visible = f.checkBox("选择框_其他文本是否显示", QStringLiteral("文本是否显示"), 4, 348, 120);
    // The fit rows start at y 372, under the visibility check box, and span the form's full width
    // of 248.
    m_fit = FitRows::make(f, QStringLiteral("其他文本"), 372, 248);
}

// The order here is a contract: setItem pairs these boxes index by index with its own numbers
// array, so reordering one without the other shows values in the wrong boxes. Size and angle are
// left out because TextStyleRows owns them.
QList<QLineEdit*> PositionedTextForm::numberBoxes() const
{
    return { m_x, m_y, m_width, m_letterSpacing, m_lineSpacing, m_height };
}

// setItem runs first so that every control, check boxes included, is reset from a default item
// before the number boxes are emptied.
void PositionedTextForm::startNew(const QString& id, const QString& templateId)
{
    PositionedTextItem item;
    item.id = id;
    item.templateId = templateId;
    setItem(item);
    // A new item's number boxes start empty rather than showing 0.
    for (QLineEdit* box : numberBoxes() + QList<QLineEdit*> { m_style.size, m_style.angle })
        box->clear();
}

void PositionedTextForm::setItem(const PositionedTextItem& item)
{
    // Kept so that item() can start from this copy and return the fields no control edits (id,
    // template id and the rest) unchanged.
    m_item = item;
    m_text.show(item);
    m_style.show(item);
    // In the same order as numberBoxes(): x, y, width, letter spacing, line spacing, height.
    const double numbers[] = { item.x, item.y, item.width, item.letterSpacing, item.lineSpacing, item.height };
    const QList<QLineEdit*> boxes = numberBoxes();
    for (int i = 0; i < boxes.size(); ++i)
        boxes[i]->setText(NumberInput::show(numbers[i]));
    // Only a height above zero is shown; for example, a height of 0 leaves the box empty, not
    // showing "0".
    if (item.height <= 0)
        m_height->clear(); // no height of its own: the width is the column length
    m_rotateWhole->setChecked(item.rotateWhole);
    m_vertical->setChecked(item.vertical);
    m_rotateLatin->setChecked(item.rotateLatin);
    m_centred->setChecked(item.centred);
    m_fit.show(item);
}

PositionedTextItem PositionedTextForm::item() const
{
    // Starts from the item last shown, so only the fields read below can change.
    PositionedTextItem item = m_item;
    m_text.read(item);
    m_style.read(item);
    item.x = NumberInput::readDouble(m_x->text());
    item.y = NumberInput::readDouble(m_y->text());
    item.width = NumberInput::readDouble(m_width->text());
    item.letterSpacing = NumberInput::readDouble(m_letterSpacing->text());
    item.lineSpacing = NumberInput::readDouble(m_lineSpacing->text());
    item.rotateWhole = m_rotateWhole->isChecked();
    item.vertical = m_vertical->isChecked();
    item.rotateLatin = m_rotateLatin->isChecked();
    item.centred = m_centred->isChecked();
    item.height = NumberInput::readDouble(m_height->text());
    m_fit.read(item);
    return item;
}

// The name message and the content message are passed in; TextItemRows decides which problem it
// reports first, and an empty result means the item can be saved.
QString PositionedTextForm::firstProblem() const
{
    return m_text.firstProblem(
        QStringLiteral("为便于识别，请给当前文本项目输入名称！"), QStringLiteral("内容不能为空！"));
}
