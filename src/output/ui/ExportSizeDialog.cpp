/*
 * Builds the export windows, which ask for a picture size in pixels and, in FolderAndSize mode,
 * also for a folder. Both modes share two digit-only size boxes and a lock check box. While the
 * lock is ticked, editing one box sets the other from m_ratio. setPageRatio gives m_ratio the
 * page's proportion and recomputes the height. accept() refuses sizes that are zero or larger than
 * MaxSide.
 */
#include "output/ui/ExportSizeDialog.h"

#include "widgets/Prompter.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <cmath>

namespace {
QLabel* label(QWidget* parent, const QString& text, const QRect& geometry)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(geometry);
    return l;
}

QLineEdit* sizeBox(QWidget* parent, const QString& name, const QString& text, const QRect& geometry)
{
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    // The box accepts up to five digits, so values up to 99999 can be typed and accept() must
    // check MaxSide. An empty box reads as 0.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), box));
    return box;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text, const QRect& geometry)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(geometry);
    // No button becomes default on focus; only OK is made default, so Enter always means OK.
    b->setAutoDefault(false);
    return b;
}
}

ExportSizeDialog::ExportSizeDialog(Mode mode, QWidget* parent)
    : QDialog(parent)
{
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    if (mode == Mode::Size) {
        setWindowTitle(QStringLiteral("设置图像像素"));
        setFixedSize(345, 167);
        label(this, QStringLiteral("图像宽度"), QRect(24, 22, 60, 24));
        m_width = sizeBox(this, QStringLiteral("编辑框_宽度"), QStringLiteral("1150"), QRect(88, 22, 112, 24));
        label(this, QStringLiteral("图像高度"), QRect(24, 60, 60, 24));
        m_height = sizeBox(this, QStringLiteral("编辑框_高度"), QStringLiteral("768"), QRect(88, 60, 112, 24));
        m_lock = new QCheckBox(QStringLiteral("宽高比例约束"), this);
        m_lock->setGeometry(216, 41, 116, 24);
        ok = button(this, QStringLiteral("按钮_确定"), QStringLiteral("确定"), QRect(88, 112, 72, 28));
        cancel = button(this, QStringLiteral("按钮_取消"), QStringLiteral("取消"), QRect(184, 112, 72, 28));
    } else {
        setWindowTitle(QStringLiteral("设置导出路径"));
        setFixedSize(527, 164);
        label(this, QStringLiteral("导出位置"), QRect(16, 18, 60, 24));
        // m_folder exists only in this mode; folder() returns an empty string in the size window.
        m_folder = new QLineEdit(this);
        m_folder->setObjectName(QStringLiteral("编辑框1"));
        m_folder->setGeometry(80, 18, 384, 24);
        auto* choose = button(this, QStringLiteral("按钮_选择"), QStringLiteral("..."), QRect(472, 18, 40, 24));
        connect(choose, &QPushButton::clicked, this, &ExportSizeDialog::chooseFolder);
        label(this, QStringLiteral("图像宽度"), QRect(16, 60, 60, 24));
        m_width = sizeBox(this, QStringLiteral("编辑框_宽度"), QStringLiteral("1150"), QRect(80, 60, 100, 24));
        label(this, QStringLiteral("图像高度"), QRect(200, 60, 60, 24));
        m_height = sizeBox(this, QStringLiteral("编辑框_高度"), QStringLiteral("768"), QRect(264, 60, 100, 24));
        m_lock = new QCheckBox(QStringLiteral("宽高比例约束"), this);
        m_lock->setGeometry(384, 60, 128, 24);
        ok = button(this, QStringLiteral("按钮_确定"), QStringLiteral("确定"), QRect(176, 110, 72, 28));
        cancel = button(this, QStringLiteral("按钮_取消"), QStringLiteral("取消"), QRect(280, 110, 72, 28));
    }
    m_lock->setObjectName(QStringLiteral("选择框_长宽比例约束"));
    // The lock starts ticked, and the default m_ratio matches the default 1150 and 768.
    m_lock->setChecked(true);
    connect(m_lock, &QCheckBox::toggled, this, &ExportSizeDialog::lockToggled);
    // Every key press and the focus leaving the box update the other box.
    connect(m_width, &QLineEdit::textEdited, this, &ExportSizeDialog::widthChanged);
    connect(m_width, &QLineEdit::editingFinished, this, &ExportSizeDialog::widthChanged);
    connect(m_height, &QLineEdit::textEdited, this, &ExportSizeDialog::heightChanged);
    connect(m_height, &QLineEdit::editingFinished, this, &ExportSizeDialog::heightChanged);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &ExportSizeDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &ExportSizeDialog::reject);
}

int ExportSizeDialog::widthValue() const
{
    // Empty text reads as 0, which the change handlers ignore and accept() rejects.
    return m_width->text().toInt();
}
int ExportSizeDialog::heightValue() const
{
    return m_height->text().toInt();
}

QSize ExportSizeDialog::pictureSize() const
{
    return QSize(widthValue(), heightValue());
}

QString ExportSizeDialog::folder() const
{
    return m_folder ? m_folder->text().trimmed() : QString();
}

void ExportSizeDialog::setPageRatio(double widthOverHeight)
{
    // Zero, negative, NaN (which fails the > 0 test) and infinite ratios leave the boxes
    // unchanged.
    if (!(widthOverHeight > 0) || !std::isfinite(widthOverHeight))
        return;
    m_ratio = widthOverHeight;
    const long width = std::max(1, widthValue());
    // Example for an A4 portrait ratio of 210/297: a width of 1150 gives 1150·297/210 ≈ 1626.4, so
    // the height is 1626. The result is kept between 1 and MaxSide.
    m_height->setText(QString::number(std::clamp(std::lround(width / m_ratio), 1L, long(MaxSide))));
}

// Unticking only stops the boxes from following each other. Ticking again with 800 and 600 in the
// boxes sets m_ratio to 1.333.
void ExportSizeDialog::lockToggled(bool on)
{
    // Ticking the lock again keeps the proportion the boxes hold at that moment.
    if (on && widthValue() > 0 && heightValue() > 0)
        m_ratio = double(widthValue()) / heightValue();
}

void ExportSizeDialog::widthChanged()
{
    // With the lock off, or an empty or zero width, the height box is left alone.
    if (!m_lock->isChecked() || widthValue() <= 0)
        return;
    // Example: a width of 1150 at the default ratio gives a height of 768. The height is never
    // below 1.
    const QString height = QString::number(std::max(1L, std::lround(widthValue() / m_ratio)));
    // setText does not emit textEdited, so this write does not start heightChanged in turn.
    // Writing only on a difference leaves an unchanged box untouched.
    if (m_height->text() != height)
        m_height->setText(height);
}

void ExportSizeDialog::heightChanged()
{
    if (!m_lock->isChecked() || heightValue() <= 0)
        return;
    // The width is the height times m_ratio, rounded, and never below 1.
    const QString width = QString::number(std::max(1L, std::lround(heightValue() * m_ratio)));
    if (m_width->text() != width)
        m_width->setText(width);
}

void ExportSizeDialog::chooseFolder()
{
    const QString chosen = Prompter::instance().chooseFolder(this, QStringLiteral("选择图片导出位置"));
    // A cancelled choice, which comes back empty, keeps the folder already typed.
    if (!chosen.isEmpty())
        m_folder->setText(chosen);
}

void ExportSizeDialog::accept()
{
    // The window stays open after the message, so the user can correct the boxes.
    if (widthValue() <= 0 || heightValue() <= 0) {
        Prompter::instance().message(this, QStringLiteral("图像宽度和高度都应当大于0，请据实际设置！"));
        return;
    }
    if (widthValue() > MaxSide || heightValue() > MaxSide) {
        Prompter::instance().message(
            this, QStringLiteral("图像宽度和高度都不能超过%1像素，请据实际设置！").arg(MaxSide));
        return;
    }
    QDialog::accept();
}
