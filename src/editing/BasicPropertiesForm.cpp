/*
 * Edits a template's page settings and the block for a custom main text, and moves them between
 * the widgets and a TemplateRecord. setRecord fills the widgets, applyTo writes them back, and
 * reset prepares a new template. The paper type combo lists PaperSize::all in order, so its index
 * picks the paper in paperTypeChosen. m_loading keeps that slot from overwriting sizes while
 * setRecord or reset sets the type, so only a user's choice of a listed paper rewrites width and
 * height.
 */
#include "editing/BasicPropertiesForm.h"

#include "widgets/PictureButton.h"
#include "widgets/Prompter.h"
#include "editing/FormBuilder.h"
#include "editing/NumberInput.h"
#include "store/PaperSize.h"

#include "base/AppPaths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <algorithm>

namespace {
// A stored entry text that is not in the list leaves the combo at its first entry.
void chooseText(QComboBox* c, const QString& text)
{
    c->setCurrentIndex(std::max(0, c->findText(text)));
}
}

BasicPropertiesForm::BasicPropertiesForm(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(fixedSize());

    QStringList paperLabels;
    for (const PaperSize& p : PaperSize::all())
        paperLabels << p.label;
    FormBuilder page(this);
    page.label(QStringLiteral("纸张类型"), 4, 4, 54);
    m_paperType = page.comboBox("组合框_证书纸型", paperLabels, 60, 4, 190);
    page.label(QStringLiteral("纸张宽度"), 4, 28, 54);
    m_width = page.integerEdit("编辑框_打印宽度", 60, 28, 50);
    page.label(QStringLiteral("mm"), 112, 28, 22);
    page.label(QStringLiteral("高度"), 140, 28, 28);
    m_height = page.integerEdit("编辑框_打印高度", 170, 28, 50);
    page.label(QStringLiteral("mm"), 222, 28, 24);
    page.label(QStringLiteral("纸张方向"), 4, 52, 54);
    m_orientation = page.comboBox("组合框_纸张方向", { QStringLiteral("横向"), QStringLiteral("纵向") }, 60, 52, 70);
    page.label(QStringLiteral("参考背景"), 4, 76, 54);
    m_background = page.lineEdit("编辑框_证书背景", 60, 76, 164);
    // Read-only, so the path changes only through the picture button, setRecord or reset.
    m_background->setReadOnly(true);
    m_chooseBackground = new PictureButton(this);
    m_chooseBackground->setObjectName(QStringLiteral("超级按钮_加入背景图"));
    m_chooseBackground->setToolTip(QStringLiteral("选择要作为背景参考图的图片"));
    m_chooseBackground->setText(QStringLiteral("…"));
    m_chooseBackground->setGeometry(228, 76, 22, 20);

    // The block's fields are placed relative to the group box, not the form.
    auto* frame = new QGroupBox(QStringLiteral("自定义主体必填"), this);
    frame->setGeometry(2, 100, 253, 144);
    FormBuilder block(frame);
    block.label(QStringLiteral("排版方式"), 4, 22, 52);
    m_layout = block.comboBox("组合框_排版方式", { QStringLiteral("横排"), QStringLiteral("竖排") }, 58, 22, 60);
    block.label(QStringLiteral("对齐方式"), 124, 22, 52);
    m_alignment = block.comboBox("组合框_对齐方式", { QStringLiteral("左对齐"), QStringLiteral("居中") }, 178, 22, 68);
    block.label(QStringLiteral("内容宽度"), 4, 46, 52);
    m_contentWidth = block.integerEdit("编辑框_内容宽度", 58, 46, 44);
    block.label(QStringLiteral("mm"), 104, 46, 24);
    block.label(QStringLiteral("内容行距"), 4, 70, 52);
    m_lineSpacing = block.decimalEdit("编辑框_内容行距", 58, 70, 44);
    block.label(QStringLiteral("磅"), 104, 70, 16);
    block.label(QStringLiteral("字距"), 134, 70, 28);
    m_letterSpacing = block.decimalEdit("编辑框_内容字距", 176, 70, 44);
    block.label(QStringLiteral("磅"), 222, 70, 16);
    block.label(QStringLiteral("主体横坐标"), 4, 94, 66);
    m_x = block.integerEdit("编辑框_内容横坐标", 70, 94, 32);
    block.label(QStringLiteral("mm"), 104, 94, 24);
    block.label(QStringLiteral("纵坐标"), 134, 94, 40);
    m_y = block.integerEdit("编辑框_内容纵坐标", 176, 94, 44);
    block.label(QStringLiteral("mm"), 222, 94, 24);
    m_rotateLatin
        = block.checkBox("选择框_纵排时字母数字旋转90度", QStringLiteral("纵排时字母数字旋转90度"), 4, 118, 240);

    // currentIndexChanged covers keyboard and wheel choices; activated covers choosing the
    // entry already shown again after the sizes were overwritten.
    connect(m_paperType, &QComboBox::currentIndexChanged, this, &BasicPropertiesForm::paperTypeChosen);
    // A user's choice of a new entry triggers both signals; writing the same sizes twice changes
    // nothing.
    connect(m_paperType, &QComboBox::activated, this, &BasicPropertiesForm::paperTypeChosen);
    connect(m_chooseBackground, &QToolButton::clicked, this, &BasicPropertiesForm::chooseBackground);
    // Called after the connections; its m_loading guard keeps setting the initial type from
    // counting as a choice.
    reset();
}

// Pairs of label and patterns joined by "|", handed to Prompter::openFile.
QString BasicPropertiesForm::pictureFilter()
{
    // Every kind of picture the program draws, all of them together first.
    return QStringLiteral("图片文件|*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.tif;*.tiff;*.webp|JPG图片|*.jpg;*.jpeg|PNG图片|*.png|BMP图片|*.bmp|GIF图片|*.gif|TIFF图片|*.tif;*.tiff|WebP图片|*.webp|所有文件|*.*");
}

void BasicPropertiesForm::paperTypeChosen(int index)
{
    // Index -1 comes when the combo has no current entry; the size check guards
    // PaperSize::all().at.
    if (m_loading || index < 0 || index >= PaperSize::all().size())
        return;
    // "自定义" keeps whatever sizes are there for the user to change.
    const PaperSize& paper = PaperSize::all().at(index);
    if (paper.isCustom())
        return;
    // Width and height are overwritten with the listed paper's sizes.
    m_width->setText(QString::number(paper.width));
    m_height->setText(QString::number(paper.height));
}

void BasicPropertiesForm::chooseBackground()
{
    const QString file = Prompter::instance().openFile(
        window(), QStringLiteral("选择要作为背景参考图的图片"), pictureFilter(), QStringLiteral("jpg"));
    // An empty result leaves the current path in place.
    if (!file.isEmpty())
        m_background->setText(file);
}

void BasicPropertiesForm::setRecord(const TemplateRecord& r)
{
    m_loading = true;
    const int paper = m_paperType->findText(r.paperType);
    // A paper type not in the list shows as the custom entry, so the stored sizes below stay as
    // saved.
    m_paperType->setCurrentIndex(paper >= 0 ? paper : m_paperType->findText(PaperSize::customLabel()));
    // Set after the paper type, so these numbers are what the boxes show, whatever the type.
    m_width->setText(QString::number(r.printWidth));
    m_height->setText(QString::number(r.printHeight));
    // Unknown orientation, layout or alignment texts fall back to the first entry, and applyTo
    // then saves that entry.
    chooseText(m_orientation, r.orientation);
    chooseText(m_layout, r.layout);
    chooseText(m_alignment, r.alignment);
    m_contentWidth->setText(QString::number(r.contentWidth));
    // The spacings are decimals and go through NumberInput::show; the other sizes are integers.
    m_lineSpacing->setText(NumberInput::show(r.lineSpacing));
    m_letterSpacing->setText(NumberInput::show(r.letterSpacing));
    m_x->setText(QString::number(r.x));
    m_y->setText(QString::number(r.y));
    // The box shows the full path; a picture inside the program folder is kept relative to it.
    m_background->setText(AppPaths::fromStored(r.background));
    m_rotateLatin->setChecked(r.rotateLatinInVertical);
    m_loading = false;
}

void BasicPropertiesForm::applyTo(TemplateRecord& r) const
{
    // Stored as the entry's text, which setRecord matches back with findText.
    r.paperType = m_paperType->currentText();
    r.printWidth = paperWidth();
    r.printHeight = paperHeight();
    r.orientation = m_orientation->currentText();
    r.layout = m_layout->currentText();
    r.alignment = m_alignment->currentText();
    r.contentWidth = NumberInput::readInt(m_contentWidth->text());
    r.lineSpacing = NumberInput::readDouble(m_lineSpacing->text());
    r.letterSpacing = NumberInput::readDouble(m_letterSpacing->text());
    r.x = NumberInput::readInt(m_x->text());
    r.y = NumberInput::readInt(m_y->text());
    // The shown path goes back through AppPaths, the counterpart of fromStored in setRecord.
    r.background = AppPaths::toStored(background());
    r.rotateLatinInVertical = m_rotateLatin->isChecked();
}

void BasicPropertiesForm::reset()
{
    m_loading = true;
    // The guard covers only the paper type; the sizes are written just below from the same
    // PaperSize::initial.
    m_paperType->setCurrentIndex(m_paperType->findText(PaperSize::initial().label));
    m_loading = false;
    // The sizes match the paper type shown, so a new template is ready to save as it stands.
    m_width->setText(QString::number(PaperSize::initial().width));
    m_height->setText(QString::number(PaperSize::initial().height));
    m_orientation->setCurrentIndex(0);
    m_layout->setCurrentIndex(0);
    m_alignment->setCurrentIndex(0);
    // The custom block and the background start empty, not zero.
    for (QLineEdit* e : { m_contentWidth, m_lineSpacing, m_letterSpacing, m_x, m_y, m_background })
        e->clear();
    m_rotateLatin->setChecked(false);
}

// Read from the box each time, so applyTo and any other caller see unsaved edits.
int BasicPropertiesForm::paperWidth() const
{
    return NumberInput::readInt(m_width->text());
}
int BasicPropertiesForm::paperHeight() const
{
    return NumberInput::readInt(m_height->text());
}
QString BasicPropertiesForm::background() const
{
    return m_background->text();
}
