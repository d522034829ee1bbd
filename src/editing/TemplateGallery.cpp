/*
 * A modal dialog that lists the empty template first and then each file from
 * TemplateFile::gallery() as icon-mode entries. Each entry keeps its file path in FileRole, and
 * the blank entry keeps an empty text there. choose() is the entry point: it skips the dialog when
 * no file is shipped, runs the dialog, and reads the answer back through chosenFile().
 */
#include "editing/TemplateGallery.h"

#include "output/TemplateFile.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int FileRole = Qt::UserRole;
constexpr int IconSide = 160;

// The empty template's picture: a blank page with its outline.
QPixmap blankPage()
{
    QPixmap page(IconSide, IconSide);
    page.fill(Qt::transparent);
    QPainter p(&page);
    // With IconSide 160 the sheet is (30, 10, 100, 140): a portrait page centred across, with 10
    // px above and below.
    const QRect sheet(30, 10, IconSide - 60, IconSide - 20);
    p.fillRect(sheet, Qt::white);
    p.setPen(QColor(160, 160, 160));
    // A one-pixel pen draws a rectangle one pixel wider and taller than given; shrinking by one
    // keeps the outline on the sheet's last column and row.
    p.drawRect(sheet.adjusted(0, 0, -1, -1));
    return page;
}

} // namespace

TemplateGallery::TemplateGallery(QWidget* parent)
    : QDialog(parent)
    , m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("新建模板"));
    setWindowTitle(QStringLiteral("新建模板"));
    m_list->setObjectName(QStringLiteral("列表框_模板样式"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(IconSide, IconSide));
    // A grid of 200 by 204 leaves space below each 160 px icon for a wrapped name.
    m_list->setGridSize(QSize(IconSide + 40, IconSide + 44));
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setWordWrap(true);

    auto* blank = new QListWidgetItem(QIcon(blankPage()), QStringLiteral("空白模板"), m_list);
    blank->setData(FileRole, QString());
    for (const QString& file : TemplateFile::gallery()) {
        // A file whose preview cannot be made gives a null image and falls back to the blank page
        // below.
        const QImage preview = TemplateFile::preview(file, IconSide);
        auto* item = new QListWidgetItem(QFileInfo(file).completeBaseName(), m_list);
        item->setIcon(preview.isNull() ? QIcon(blankPage()) : QIcon(QPixmap::fromImage(preview)));
        item->setData(FileRole, file);
        item->setToolTip(QFileInfo(file).fileName());
    }
    // Row 0 is the blank entry, since it is created before the loop.
    m_list->setCurrentRow(0);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("按钮_确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("按钮_取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double-click or Enter on an entry accepts the dialog with that entry current.
    connect(m_list, &QListWidget::itemActivated, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    // The size fits four grid columns and two rows: 4 × 200 + 40 = 840 by 2 × 204 + 80 = 488.
    resize(4 * (IconSide + 40) + 40, 2 * (IconSide + 44) + 80);
}

QString TemplateGallery::chosenFile() const
{
    const QListWidgetItem* item = m_list->currentItem();
    // No current item gives the same empty text as the blank entry.
    return item ? item->data(FileRole).toString() : QString();
}

std::optional<QString> TemplateGallery::choose(QWidget* parent)
{
    // With no shipped file the answer is the empty template, and no dialog is shown.
    if (TemplateFile::gallery().isEmpty())
        return QString();
    TemplateGallery gallery(parent);
    if (gallery.exec() != QDialog::Accepted)
        return std::nullopt;
    return gallery.chosenFile();
}
