#include "editing/QrForm.h"

#include "widgets/Prompter.h"
#include "editing/FormBuilder.h"
#include "editing/NumberInput.h"
#include "layout/Picture.h"
#include "layout/QrEncoder.h"
#include "sheet/ContentLink.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

QStringList versionEntries()
{
    QStringList entries { QStringLiteral("0|自动") };
    for (int v = 1; v <= QrEncoder::HighestVersion; ++v)
        entries << QStringLiteral("%1|版本_%2").arg(v).arg(QrEncoder::versionLabel(v));
    return entries;
}

// The number an entry stands for is the one before "|".
int entryNumber(const QComboBox* combo)
{
    return NumberInput::readInt(combo->currentText().section(QLatin1Char('|'), 0, 0));
}

// The entry whose number is stored; a number the list does not hold shows `fallback`.
void chooseEntry(QComboBox* combo, int number, int fallback)
{
    combo->setCurrentIndex(number >= 0 && number < combo->count() ? number : fallback);
}

} // namespace

QrForm::QrForm(QWidget* parent)
    : ItemForm(parent)
{
    setFixedSize(276, 398);
    FormBuilder f(this);
    f.label(QStringLiteral("编号"), 4, 4, 52);
    m_id = f.lineEdit("编辑框_二维码编号", 58, 4, 214);
    m_id->setReadOnly(true);
    f.label(QStringLiteral("名称"), 4, 28, 52);
    m_name = f.lineEdit("编辑框_二维码项目名称", 58, 28, 214);
    f.label(QStringLiteral("内容"), 4, 52, 52);
    m_content = f.textEdit("编辑框_二维码文本", 58, 52, 214, 52);

    const auto numberRow = [&f](int y, const QString& first, QLineEdit* firstBox, const QString& firstUnit,
                               const QString& second, QLineEdit* secondBox, const QString& secondUnit) {
        f.label(first, 4, y, 52);
        firstBox->setGeometry(58, y, 44, 20);
        f.label(firstUnit, 104, y, 24);
        f.label(second, 130, y, 64);
        secondBox->setGeometry(196, y, 50, 20);
        f.label(secondUnit, 248, y, 24);
    };
    m_x = f.integerEdit("编辑框_二维码横位", 0, 0, 0);
    m_y = f.integerEdit("编辑框_二维码竖位", 0, 0, 0);
    numberRow(
        108, QStringLiteral("横坐标"), m_x, QStringLiteral("mm"), QStringLiteral("纵坐标"), m_y, QStringLiteral("mm"));
    m_displaySize = f.decimalEdit("编辑框_二维码显示尺寸", 0, 0, 0);
    m_pixelSize = f.integerEdit("编辑框_二维码尺寸", 0, 0, 0);
    numberRow(132, QStringLiteral("显示尺寸"), m_displaySize, QStringLiteral("mm"), QStringLiteral("二维码尺寸"),
        m_pixelSize, QStringLiteral("px"));

    f.label(QStringLiteral("版本"), 4, 156, 30);
    m_version = f.comboBox("组合框_二维码版本", versionEntries(), 34, 156, 124);
    f.label(QStringLiteral("纠错级别"), 162, 156, 50);
    m_level = f.comboBox("组合框_二维码纠错",
        { QStringLiteral("0|低"), QStringLiteral("1|一般"), QStringLiteral("2|高"), QStringLiteral("3|最高") }, 212,
        156, 62);

    m_transparent = f.checkBox("选择框_二维码是否背景透明", QStringLiteral("是否背景透明"), 4, 184, 108);
    m_visible = f.checkBox("选择框_二维码是否显示", QStringLiteral("是否显示"), 114, 184, 80);
    auto* previewButton = new QPushButton(QStringLiteral("生成预览"), this);
    previewButton->setObjectName(QStringLiteral("按钮_生成二维码预览"));
    previewButton->setGeometry(198, 181, 74, 26);
    previewButton->setAutoDefault(false);
    connect(previewButton, &QPushButton::clicked, this, &QrForm::preview);

    auto* caption = new QLabel(QStringLiteral("预\n\n览\n\n图"), this);
    caption->setAlignment(Qt::AlignCenter);
    caption->setGeometry(4, 210, 30, 185);
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("图片框_二维码预览"));
    m_preview->setFrameShape(QFrame::Box);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setGeometry(40, 210, 225, 185);
}

void QrForm::startNew(const QString& id, const QString& templateId)
{
    QrItem item;
    item.id = id;
    item.templateId = templateId;
    item.x = 50;
    item.y = 50;
    item.displaySize = 10;
    item.pixelSize = 240;
    item.version = 0;
    item.level = 1;
    item.transparent = false;
    // Shown from the start, as every other kind is: a code added and saved appears on the page.
    item.visible = true;
    setItem(item);
}

void QrForm::setItem(const QrItem& item)
{
    m_item = item;
    m_id->setText(item.id);
    m_name->setText(item.name);
    m_content->setPlainText(item.content);
    m_x->setText(QString::number(item.x));
    m_y->setText(QString::number(item.y));
    m_displaySize->setText(NumberInput::show(item.displaySize));
    m_pixelSize->setText(QString::number(item.pixelSize));
    chooseEntry(m_version, item.version, 0);
    chooseEntry(m_level, item.level, 1);
    m_transparent->setChecked(item.transparent);
    m_visible->setChecked(item.visible);
    // The symbol stored with the item, until a preview replaces it.
    QImage stored;
    if (!item.image.isEmpty()) {
        QBuffer buffer;
        buffer.setData(item.image);
        buffer.open(QIODevice::ReadOnly);
        stored = Picture::decode(&buffer);
    }
    // An item stored without a usable picture (the example template's, or one saved when the
    // symbol could not be made) shows what its values make, as 生成预览 would, or nothing.
    if (stored.isNull() && !item.content.isEmpty()) {
        const Result<QrSymbol> symbol = generate(item);
        if (symbol)
            stored = symbol->bitmap;
    }
    showSymbol(stored);
}

QrItem QrForm::readControls() const
{
    QrItem item = m_item;
    item.name = m_name->text();
    item.content = m_content->toPlainText();
    item.x = NumberInput::readInt(m_x->text());
    item.y = NumberInput::readInt(m_y->text());
    item.displaySize = NumberInput::readDouble(m_displaySize->text());
    item.pixelSize = NumberInput::readInt(m_pixelSize->text());
    item.version = entryNumber(m_version);
    item.level = entryNumber(m_level);
    item.transparent = m_transparent->isChecked();
    item.visible = m_visible->isChecked();
    return item;
}

namespace {
QrEncoder encoderFor(const QrItem& item)
{
    QrEncoder encoder;
    encoder.setMessage(item.content);
    encoder.setSize(item.pixelSize);
    encoder.configure(item.version, item.level);
    return encoder;
}
}

Result<QrSymbol> QrForm::generate(const QrItem& item)
{
    return encoderFor(item).generate();
}

QrItem QrForm::item() const
{
    // The stored symbol is made in memory: saving needs no scratch file (tmp/ may be gone).
    QrItem item = readControls();
    const Result<QrSymbol> symbol = encoderFor(item).paint();
    item.image.clear();
    if (symbol) {
        QBuffer buffer(&item.image);
        buffer.open(QIODevice::WriteOnly);
        symbol->bitmap.save(&buffer, "BMP");
    } else {
        // Drawing makes its symbols afresh; the item is stored without its picture.
        qWarning("QR picture of %s not made: %s", qUtf8Printable(item.id), qUtf8Printable(symbol.error()));
    }
    return item;
}

QString QrForm::firstProblem() const
{
    if (m_content->toPlainText().isEmpty())
        return QStringLiteral("二维码内容不能为空！");
    if (m_name->text().isEmpty())
        return QStringLiteral("还是给当前二维码一个名称吧！");
    // A text the chosen version cannot hold, or a bitmap too small for it, would be stored
    // as an item that never draws: refused here with the encoder's own explanation. A content
    // that names sheet columns is encoded with each row's values, not with its placeholders:
    // whether those fit is a question for the rows at output time.
    const QrItem item = readControls();
    if (ContentLink::hasPlaceholders(item.content))
        return QString();
    const Result<QrSymbol> symbol = encoderFor(item).encode();
    return symbol ? QString() : symbol.error();
}

void QrForm::preview()
{
    Prompter& prompter = Prompter::instance();
    if (m_content->toPlainText().isEmpty()) {
        prompter.message(window(), QStringLiteral("二维码内容文本不能为空!"));
        return;
    }
    const Result<QrSymbol> symbol = generate(readControls());
    if (!symbol) {
        prompter.message(window(), symbol.error());
        return;
    }
    showSymbol(symbol->bitmap);
}

void QrForm::showSymbol(const QImage& bitmap)
{
    if (bitmap.isNull()) {
        m_preview->clear();
        return;
    }
    const QSize room = m_preview->size() - QSize(2, 2);
    QImage shown = bitmap;
    if (shown.width() > room.width() || shown.height() > room.height())
        shown = shown.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_preview->setPixmap(QPixmap::fromImage(shown));
}
