/*
 * Edits a picture item, in either the editor panel or the add dialog, and keeps the chosen
 * picture's bytes beside the boxes. A picture arrives from a file through choose and takeFile,
 * from the stored record through setItem, or from the outline picture when a sheet column is
 * linked and nothing was chosen. Each of these paths goes through showPicture, which decodes the
 * bytes, keeps them only when they decode and updates the preview. After a file or a link,
 * fillEmptySizes completes empty width and height boxes from the picture's proportions. item()
 * writes the kept bytes into the record, and firstProblem refuses a save that lacks a path or a
 * decoded picture.
 */
#include "editing/PictureForm.h"

#include "base/RegularFile.h"

#include "widgets/Artwork.h"
#include "widgets/PictureButton.h"
#include "widgets/Prompter.h"
#include "widgets/WidgetKit.h"
#include "editing/BasicPropertiesForm.h"
#include "editing/FormBuilder.h"
#include "editing/NumberInput.h"
#include "editing/PhotoLinkButton.h"
#include "layout/Omission.h"
#include "layout/Picture.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <cmath>

PictureForm::PictureForm(QWidget* parent, Placement placement)
    : ItemForm(parent)
{
    const bool inDialog = placement == Placement::AddDialog;
    // The dialog is tall and narrow: its rows stand further apart, the preview below them.
    const int pitch = inDialog ? 32 : 24;
    // Row i sits at 4 + i·pitch, so row 3 is at 100 in the dialog and at 76 in the panel.
    auto row = [pitch](int i) { return 4 + i * pitch; };

    FormBuilder f(this);
    f.label(QStringLiteral("编号"), 4, row(0), 36);
    m_id = f.lineEdit("编辑框_图片编号", 42, row(0), 190);
    // The identifier and the path are read-only; the path changes only through the chooser or a
    // column link.
    m_id->setReadOnly(true);
    f.label(QStringLiteral("名称"), 4, row(1), 36);
    m_name = f.lineEdit("编辑框_图片名称", 42, row(1), 190);
    f.label(QStringLiteral("路径"), 4, row(2), 36);
    m_path = f.lineEdit("编辑框_图片路径", 42, row(2), 164);
    m_path->setReadOnly(true);
    PictureButton* chooser = WidgetKit::pictureButton(this, QStringLiteral("超级按钮_选择属性图片"),
        QRect(210, row(2) - 1, 22, 22), QStringLiteral("选择要显示的图片"), Artwork::picture("open-picture"));
    connect(chooser, &PictureButton::clicked, this, &PictureForm::choose);

    // Each call lays out two decimal boxes on one line with their labels and mm units, and hands
    // the boxes back through the references.
    const auto numberRow = [&f](int y, const QString& first, const char* firstName, const QString& second,
                               const char* secondName, QLineEdit*& firstBox, QLineEdit*& secondBox) {
        f.label(first, 4, y, 36);
        firstBox = f.decimalEdit(firstName, 42, y, 60);
        f.label(QStringLiteral("mm"), 104, y, 22);
        f.label(second, 132, y, 30);
        secondBox = f.decimalEdit(secondName, 164, y, 60);
        f.label(QStringLiteral("mm"), 226, y, 22);
    };
    numberRow(row(3), QStringLiteral("宽度"), "编辑框_图片宽度", QStringLiteral("高度"), "编辑框_图片高度", m_width,
        m_height);
    numberRow(row(4), QStringLiteral("横位"), "编辑框_图片横位", QStringLiteral("竖位"), "编辑框_图片竖位", m_x, m_y);
    m_visible = f.checkBox("选择框_图片是否显示", QStringLiteral("是否显示"), 4, row(5) + 2, 100);
    m_link = new PhotoLinkButton(this);
    m_link->setGeometry(104, row(5) - 1, 128, 24);
    connect(m_link, &PhotoLinkButton::linked, this, &PictureForm::linkTo);

    m_preview = new QLabel(this);
    m_preview->setFrameShape(QFrame::Box);
    m_preview->setAlignment(Qt::AlignCenter);
    if (inDialog) {
        // In the dialog row 6 is at 196, so the preview starts at 204 and the form is 408 high.
        const int top = row(6) + 8;
        f.label(QStringLiteral("预览图片"), 4, top + 90, 52);
        m_preview->setObjectName(QStringLiteral("图片框1"));
        m_preview->setGeometry(60, top, 200, 200);
        setFixedSize(300, top + 204);
    } else {
        f.label(QStringLiteral("图片预览"), 256, 0, 150);
        m_preview->setObjectName(QStringLiteral("图片框_印章图片预览"));
        m_preview->setGeometry(256, 22, 150, 150);
        setFixedSize(410, 176);
    }
}

void PictureForm::startNew(const QString& id, const QString& templateId)
{
    PictureItem item;
    item.id = id;
    item.templateId = templateId;
    setItem(item);
    // With these boxes empty, the first picture chosen fills width and height from its own
    // proportions.
    for (QLineEdit* box : { m_width, m_height, m_x, m_y })
        box->clear();
}

void PictureForm::setItem(const PictureItem& item)
{
    m_item = item;
    m_id->setText(item.id);
    m_name->setText(item.name);
    m_path->setText(item.path);
    m_width->setText(NumberInput::show(item.width));
    m_height->setText(NumberInput::show(item.height));
    m_x->setText(NumberInput::show(item.x));
    m_y->setText(NumberInput::show(item.y));
    m_visible->setChecked(item.visible);
    // The panel shows what is drawn: the stored bytes, not the file, which may have gone.
    showPicture(item.content);
}

PictureItem PictureForm::item() const
{
    PictureItem item = m_item;
    item.name = m_name->text();
    item.path = m_path->text();
    // The record stores the kept bytes, not the loaded record's content, so a newly chosen picture
    // replaces the old one and a picture that failed to decode stores none.
    item.content = m_bytes;
    item.width = NumberInput::readDouble(m_width->text());
    item.height = NumberInput::readDouble(m_height->text());
    item.x = NumberInput::readDouble(m_x->text());
    item.y = NumberInput::readDouble(m_y->text());
    item.visible = m_visible->isChecked();
    return item;
}

QString PictureForm::firstProblem() const
{
    if (m_path->text().isEmpty())
        return QStringLiteral("图片路径不能为空！");
    if (m_picture.isNull())
        return QStringLiteral("图片内容未正常显示或为空，请选择导入正确图片后再保存！");
    return QString();
}

void PictureForm::choose()
{
    const QString file = Prompter::instance().openFile(
        window(), QStringLiteral("选择要显示的图片"), BasicPropertiesForm::pictureFilter(), QStringLiteral("jpg"));
    // An empty name means the dialog was cancelled, and the form stays as it was.
    if (!file.isEmpty())
        takeFile(file);
}

void PictureForm::setColumns(std::function<QStringList()> columns)
{
    m_link->setColumns(std::move(columns));
}

void PictureForm::linkTo(const QString& placeholder)
{
    // The placeholder replaces whatever path the box held, linking the item to the chosen column.
    m_path->setText(placeholder);
    // The picture already chosen stands in for the photos on the board; without one, an
    // outline of the usual ID photo does.
    if (m_bytes.isEmpty()) {
        showPicture(PhotoLinkButton::standInPicture());
        if (!m_picture.isNull())
            fillEmptySizes();
    }
}

void PictureForm::takeFile(const QString& file)
{
    m_path->setText(file);
    // A pipe or device chosen in the dialog is refused unopened: the window never waits on it.
    RegularFile::Refusal why = RegularFile::Refusal::None;
    const QByteArray bytes = RegularFile::read(file, MaxFileBytes, &why);
    if (why != RegularFile::Refusal::None)
        qWarning("picture file not taken: %s",
            qUtf8Printable(RegularFile::message(why, QStringLiteral("picture"), file, MaxFileBytes)));
    // This is reset before showPicture, which sets it only for non-empty bytes; without the reset,
    // an earlier file's refusal could repeat its message.
    m_tooLarge = false;
    showPicture(bytes);
    if (!m_picture.isNull())
        fillEmptySizes();
    // The limit that remains has its own words; any other fault is the save's message.
    if (m_tooLarge)
        Prompter::instance().message(window(), OmitReasons::PictureTooLarge.text.toString() + QStringLiteral("！"));
}

void PictureForm::showPicture(const QByteArray& bytes)
{
    m_picture = QImage();
    if (!bytes.isEmpty()) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QString reason;
        PictureFault fault = PictureFault::None;
        // Decoded at about the size it is shown; its proportions are the picture's own.
        m_picture = Picture::decode(&buffer, QSize(1024, 1024), &fault, &reason, nullptr, true);
        if (m_picture.isNull())
            qWarning("picture not shown: %s", qUtf8Printable(reason));
        m_tooLarge = fault == PictureFault::TooLarge;
    }
    // Only a picture that decoded is kept to be stored; the checks refuse the save otherwise.
    m_bytes = m_picture.isNull() ? QByteArray() : bytes;
    if (m_picture.isNull()) {
        m_preview->clear();
        return;
    }
    // The room leaves space for the label's box frame. Larger pictures are scaled down within it
    // with their proportions kept, and smaller ones are shown at their own size.
    const QSize room = m_preview->size() - QSize(2, 2);
    QImage shown = m_picture;
    if (shown.width() > room.width() || shown.height() > room.height())
        shown = shown.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_preview->setPixmap(QPixmap::fromImage(shown));
}

void PictureForm::fillEmptySizes()
{
    const bool widthEmpty = m_width->text().trimmed().isEmpty();
    const bool heightEmpty = m_height->text().trimmed().isEmpty();
    if (!widthEmpty && !heightEmpty)
        return;
    // The picture has always decoded when this runs, so its width is not zero; for a 1000 by 700
    // picture the aspect is 0.7.
    const double aspect = double(m_picture.height()) / m_picture.width(); // height per width
    const auto rounded = [](double mm) { return NumberInput::show(std::round(mm * 10) / 10); };
    const double typedWidth = NumberInput::readDouble(m_width->text());
    const double typedHeight = NumberInput::readDouble(m_height->text());
    // A size the user gave sets the other one; with none, the longer edge gets the default.
    double width = aspect <= 1 ? DefaultLongSide : DefaultLongSide / aspect;
    double height = aspect <= 1 ? DefaultLongSide * aspect : DefaultLongSide;
    // A typed size above zero sets the other one: a typed height of 25 gives a width of 25 / 0.7 =
    // 35.714, shown as 35.7. A box holding 0 counts as filled and keeps its 0, while the other box
    // falls back to the default.
    if (!widthEmpty && typedWidth > 0)
        height = typedWidth * aspect;
    if (!heightEmpty && typedHeight > 0)
        width = typedHeight / aspect;
    // Only empty boxes are written, so what the user typed stays as it is.
    if (widthEmpty)
        m_width->setText(rounded(width));
    if (heightEmpty)
        m_height->setText(rounded(height));
}
