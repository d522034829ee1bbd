/*
 * Shows a barcode item in fixed-position widgets and turns them back into a BarcodeItem. setItem
 * keeps the whole item in m_item and fills the fields; item() starts from that copy, so fields
 * with no editable widget (id, templateId) come back unchanged, and overwrites the rest from the
 * widgets. picture encodes the symbol and draws it with CertificatePainter on a page the size of
 * the item's box, scaled into the preview label. setItem and the preview button both use picture,
 * and firstProblem runs the same encoder as its last check.
 */
#include "editing/BarcodeForm.h"

#include "editing/FontCombo.h"
#include "editing/FormBuilder.h"
#include "editing/NumberInput.h"
#include "layout/BarcodeEncoder.h"
#include "layout/BarcodeSymbology.h"
#include "layout/CertificateLayout.h"
#include "paint/CertificatePainter.h"
#include "sheet/ContentLink.h"
#include "widgets/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

namespace {

// The quarter turns a symbol can take, in degrees: the list shows "90°", the item keeps 90.
const int kRotations[] = { 0, 90, 180, 270 };

} // namespace

BarcodeForm::BarcodeForm(QWidget* parent)
    : ItemForm(parent)
{
    // The fixed size holds all the absolute geometries below; the last widget, the preview, ends
    // at y 416.
    setFixedSize(276, 420);
    FormBuilder f(this);
    f.label(QStringLiteral("编号"), 4, 4, 52);
    m_id = f.lineEdit("编辑框_条形码编号", 58, 4, 214);
    m_id->setReadOnly(true);
    f.label(QStringLiteral("名称"), 4, 28, 52);
    m_name = f.lineEdit("编辑框_条形码项目名称", 58, 28, 214);
    f.label(QStringLiteral("内容"), 4, 52, 52);
    m_content = f.textEdit("编辑框_条形码文本", 58, 52, 214, 40);
    f.label(QStringLiteral("码制"), 4, 98, 52);
    m_symbology = f.comboBox("组合框_条形码码制", BarcodeSymbology::names(), 58, 98, 120);
    // activated fires only on a user's choice, not on setCurrentText in setItem, so loading an
    // item keeps its stored showText.
    connect(m_symbology, &QComboBox::activated, this, &BarcodeForm::followSymbology);
    f.label(QStringLiteral("旋转"), 184, 98, 30);
    m_rotation = f.comboBox("组合框_条形码旋转", {}, 214, 98, 58);
    // Each entry carries its degrees as data: setItem finds it with findData, and item() reads
    // currentData.
    for (const int degrees : kRotations)
        m_rotation->addItem(QStringLiteral("%1°").arg(degrees), degrees);

    // Places two already created number boxes and their labels on one row at y, each box 50 pixels
    // wide with its unit after it.
    const auto numberRow = [&f](int y, const QString& first, QLineEdit* firstBox, const QString& second,
                               QLineEdit* secondBox, const QString& unit) {
        f.label(first, 4, y, 52);
        firstBox->setGeometry(58, y, 50, 20);
        f.label(unit, 110, y, 24);
        f.label(second, 140, y, 52);
        secondBox->setGeometry(194, y, 50, 20);
        f.label(unit, 246, y, 24);
    };
    // Created at zero size; numberRow places it.
    m_x = f.decimalEdit("编辑框_条形码横位", 0, 0, 0);
    m_y = f.decimalEdit("编辑框_条形码竖位", 0, 0, 0);
    numberRow(124, QStringLiteral("横坐标"), m_x, QStringLiteral("纵坐标"), m_y, QStringLiteral("mm"));
    m_width = f.decimalEdit("编辑框_条形码宽度", 0, 0, 0);
    m_height = f.decimalEdit("编辑框_条形码高度", 0, 0, 0);
    numberRow(148, QStringLiteral("宽度"), m_width, QStringLiteral("高度"), m_height, QStringLiteral("mm"));

    f.label(QStringLiteral("符号尺寸"), 4, 172, 52);
    m_symbolSize = f.integerEdit("编辑框_条形码符号尺寸", 58, 172, 50);
    m_symbolSize->setToolTip(QStringLiteral("二维码制的尺寸或版本号，0 为自动"));
    f.label(QStringLiteral("0 为自动"), 110, 172, 60);
    m_quietZone = f.checkBox("选择框_条形码留静区", QStringLiteral("留静区"), 180, 172, 92);

    m_showText = f.checkBox("选择框_条形码显示文字", QStringLiteral("显示文字"), 4, 196, 80);
    f.label(QStringLiteral("字体"), 86, 196, 28);
    m_font = f.fontCombo("组合框_条形码文字字体", 114, 196, 84);
    f.label(QStringLiteral("字号"), 202, 196, 28);
    m_textSize = f.decimalEdit("编辑框_条形码文字字号", 230, 196, 42);

    m_transparent = f.checkBox("选择框_条形码是否背景透明", QStringLiteral("是否背景透明"), 4, 222, 108);
    m_visible = f.checkBox("选择框_条形码是否显示", QStringLiteral("是否显示"), 114, 222, 80);
    // Not auto-default, so it does not become the dialog's default button when it has focus.
    auto* previewButton = new QPushButton(QStringLiteral("生成预览"), this);
    previewButton->setObjectName(QStringLiteral("按钮_生成条形码预览"));
    previewButton->setGeometry(198, 219, 74, 26);
    previewButton->setAutoDefault(false);
    connect(previewButton, &QPushButton::clicked, this, &BarcodeForm::preview);

    auto* caption = new QLabel(QStringLiteral("预\n\n览\n\n图"), this);
    caption->setAlignment(Qt::AlignCenter);
    caption->setGeometry(4, 250, 30, 166);
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("图片框_条形码预览"));
    m_preview->setFrameShape(QFrame::Box);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setGeometry(40, 250, 232, 166);
}

void BarcodeForm::startNew(const QString& id, const QString& templateId)
{
    // New items start with the first offered symbology and a 40 by 15 mm box at 50, 50 mm;
    // everything else keeps BarcodeItem's defaults.
    BarcodeItem item;
    item.id = id;
    item.templateId = templateId;
    item.symbology = BarcodeSymbology::all().first().name;
    item.x = 50;
    item.y = 50;
    item.width = 40;
    item.height = 15;
    setItem(item);
}

void BarcodeForm::setItem(const BarcodeItem& item)
{
    m_item = item;
    m_id->setText(item.id);
    m_name->setText(item.name);
    m_content->setPlainText(item.content);
    // A symbology this program does not offer (written by another version) stays as stored.
    if (m_symbology->findText(item.symbology) < 0)
        m_symbology->addItem(item.symbology);
    // The added entry lets setCurrentText find the stored name, so item() writes it back
    // unchanged.
    m_symbology->setCurrentText(item.symbology);
    m_x->setText(NumberInput::show(item.x));
    m_y->setText(NumberInput::show(item.y));
    m_width->setText(NumberInput::show(item.width));
    m_height->setText(NumberInput::show(item.height));
    m_symbolSize->setText(QString::number(item.symbolSize));
    // A rotation not in the list, e.g. 45, gives findData -1 and shows 0°; item() then saves 0.
    m_rotation->setCurrentIndex(std::max(0, m_rotation->findData(item.rotation)));
    m_quietZone->setChecked(item.quietZone);
    m_showText->setChecked(item.showText);
    m_font->setFontName(item.textFont);
    m_textSize->setText(NumberInput::show(item.textSize));
    m_transparent->setChecked(item.transparent);
    m_visible->setChecked(item.visible);
    // The symbol of a content without placeholders is shown at once; one that names sheet
    // columns is shown by 生成预览 with the placeholders as typed, when they can be encoded.
    showPicture(item.content.isEmpty() ? QImage() : picture(item, m_preview->size() - QSize(4, 4)));
}

BarcodeItem BarcodeForm::item() const
{
    BarcodeItem item = m_item;
    item.name = m_name->text();
    item.content = m_content->toPlainText();
    item.symbology = m_symbology->currentText();
    item.x = NumberInput::readDouble(m_x->text());
    item.y = NumberInput::readDouble(m_y->text());
    item.width = NumberInput::readDouble(m_width->text());
    item.height = NumberInput::readDouble(m_height->text());
    item.symbolSize = NumberInput::readInt(m_symbolSize->text());
    item.rotation = m_rotation->currentData().toInt();
    item.quietZone = m_quietZone->isChecked();
    item.showText = m_showText->isChecked();
    item.textFont = m_font->fontName();
    item.textSize = NumberInput::readDouble(m_textSize->text());
    item.transparent = m_transparent->isChecked();
    item.visible = m_visible->isChecked();
    return item;
}

QString BarcodeForm::firstProblem() const
{
    const BarcodeItem item = this->item();
    // Only the first failing check is reported; encoding, the costly one, runs last.
    if (item.content.isEmpty())
        return QStringLiteral("条形码内容不能为空！");
    if (item.name.isEmpty())
        return QStringLiteral("还是给当前条形码一个名称吧！");
    if (item.width <= 0 || item.height <= 0)
        return QStringLiteral("条形码的宽度和高度须大于0！");
    // Placeholder content is not encoded here, because its real text differs row by row.
    if (ContentLink::hasPlaceholders(item.content))
        return QString();
    const Result<BarcodeSymbol> symbol = BarcodeEncoder::encode(item, item.content);
    return symbol ? QString() : symbol.error();
}

void BarcodeForm::preview()
{
    Prompter& prompter = Prompter::instance();
    const BarcodeItem item = this->item();
    if (item.content.isEmpty()) {
        prompter.message(window(), QStringLiteral("条形码内容文本不能为空!"));
        return;
    }
    QString failure;
    // The 232 by 166 label leaves 228 by 162 pixels of room for the picture.
    const QImage shown = picture(item, m_preview->size() - QSize(4, 4), &failure);
    if (shown.isNull()) {
        prompter.message(window(), failure);
        return;
    }
    showPicture(shown);
}

QImage BarcodeForm::picture(const BarcodeItem& item, const QSize& room, QString* failure)
{
    const Result<BarcodeSymbol> symbol = BarcodeEncoder::encode(item, item.content);
    // An encoding failure returns a null image, with the reason only when the caller asked for it.
    if (!symbol) {
        if (failure)
            *failure = symbol.error();
        return {};
    }
    // The item alone on a page of its box's size, drawn by the one painter.
    BarcodeItem alone = item;
    // The box is moved to the page's origin so that it fills the whole page.
    alone.x = 0;
    alone.y = 0;
    PageLayout page;
    page.page = QSizeF(alone.width, alone.height);
    // setItem calls this without firstProblem's checks, so a stored box of zero or negative size
    // stops here instead of being divided by below.
    if (page.page.isEmpty()) {
        if (failure)
            *failure = QStringLiteral("条形码的宽度和高度须大于0！");
        return {};
    }
    // The box is laid out by the same CertificateLayout step the certificate uses, from the item's
    // own content.
    page.barcodes.append(CertificateLayout::barcodeBox(alone, *symbol, alone.content));
    // One scale for both sides keeps the proportions: room 228 by 162 and a 40 by 15 mm box give
    // min(5.7, 10.8) = 5.7 pixels per mm, an image of 228 by 85 pixels.
    const double perMm = std::min(room.width() / page.page.width(), room.height() / page.page.height());
    // qMax keeps a very thin box from giving a side of zero pixels.
    QImage image(qMax(1, int(page.page.width() * perMm)), qMax(1, int(page.page.height() * perMm)),
        QImage::Format_RGB32);
    // The image is filled first because a new RGB32 image starts with undefined pixels.
    image.fill(Qt::white);
    QPainter painter(&image);
    // From here on, the painter draws in the page's millimetres.
    painter.setWorldTransform(QTransform::fromScale(perMm, perMm));
    CertificatePainter::Options options;
    options.drawBackground = false;
    CertificatePainter::paint(painter, page, options);
    return image;
}

void BarcodeForm::followSymbology()
{
    // A linear code shows its number under the bars; a 2-D symbol usually goes without.
    const BarcodeSymbology* s = BarcodeSymbology::find(m_symbology->currentText());
    // A symbology unknown to BarcodeSymbology, such as one kept from a stored item, finds none and
    // leaves the box as it is.
    if (s)
        m_showText->setChecked(s->linear);
}

void BarcodeForm::showPicture(const QImage& picture)
{
    // A null picture clears the label rather than setting an empty pixmap.
    if (picture.isNull())
        m_preview->clear();
    else
        m_preview->setPixmap(QPixmap::fromImage(picture));
}
