/*
 * Lays out a main text item's fields at fixed positions and moves an item between them and a
 * MainTextItem. The rows come in three groups, text, style and fit, each showing and reading its
 * own part of the record. setItem keeps the whole record, and item() starts from that copy so that
 * fields with no box keep their values.
 */
#include "editing/MainTextForm.h"

#include "widgets/ColourPicker.h"
#include "editing/FitRows.h"
#include "editing/FontCombo.h"
#include "editing/FormBuilder.h"
#include "editing/NumberInput.h"
#include "layout/Units.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

MainTextForm::MainTextForm(QWidget* parent)
    : ItemForm(parent)
{
    setFixedSize(200, 324);
    FormBuilder f(this);
    m_text = f.textItemRows(
        "编辑框_主体项目编号", "编辑框_主体项目名称", "编辑框_主体项目内容", "组合框_主体项目字体", 46, 148);
    f.label(QStringLiteral("字号"), 4, 154, 40);
    m_style.size = f.decimalEdit("编辑框_主体项目字号", 46, 154, 50);
    f.label(QStringLiteral("磅"), 98, 154, 16);
    f.label(QStringLiteral("字色"), 118, 154, 28);
    m_style.colour = f.colourPicker("颜色选择器_主体项目字色", 148, 154, 46);
    f.label(QStringLiteral("角度"), 4, 178, 40);
    m_style.angle = f.decimalEdit("编辑框_主体项目角度", 46, 178, 50);
    m_style.bold = f.checkBox("选择框_主体项目加粗", QStringLiteral("加粗"), 4, 204, 58);
    m_style.italic = f.checkBox("选择框_主体项目倾斜", QStringLiteral("倾斜"), 66, 204, 58);
    m_style.strikeOut = f.checkBox("选择框_主体项目删除线", QStringLiteral("删除线"), 128, 204, 68);
    m_style.underline = f.checkBox("选择框_主体项目下划线", QStringLiteral("下划线"), 4, 228, 68);
    m_style.visible = f.checkBox("选择框_主体项目是否显示", QStringLiteral("是否显示"), 4, 252, 100);
    m_fit = FitRows::make(f, QStringLiteral("主体项目"), 276, 200);
}

void MainTextForm::startNew(const QString& id, const QString& templateId)
{
    MainTextItem item;
    item.id = id;
    item.templateId = templateId;
    // setItem writes the default record into every box, so the clearing below has to come after
    // it.
    setItem(item);
    // A new item's size and angle boxes start empty rather than showing 0.
    m_style.size->clear();
    m_style.angle->clear();
}

void MainTextForm::setItem(const MainTextItem& item)
{
    m_item = item;
    m_text.show(item);
    m_style.show(item);
    m_fit.show(item);
}

MainTextItem MainTextForm::item() const
{
    MainTextItem item = m_item;
    m_text.read(item);
    m_style.read(item);
    m_fit.read(item);
    return item;
}

QString MainTextForm::firstProblem() const
{
    // The name is checked before the content, so the name's message is the one shown when both are
    // missing.
    return m_text.firstProblem(
        QStringLiteral("为便于识别，请给当前主体项目输入名称！"), QStringLiteral("主体项目内容不能为空！"));
}
