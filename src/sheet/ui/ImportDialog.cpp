#include "sheet/ui/ImportDialog.h"

#include "widgets/Prompter.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>

namespace {
template <class W> W* place(W* widget, const char* name, int x, int y, int w, int h)
{
    widget->setObjectName(QString::fromUtf8(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

// A label as wide as its text needs in the font in use, never narrower than its design width:
// Linux's CJK fonts are wider than the ones the window was laid out for.
int labelWidth(const QLabel* label, int design)
{
    return qMax(design, label->fontMetrics().horizontalAdvance(label->text()) + 4);
}
} // namespace

ImportDialog::ImportDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("导入EXCEL"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // The design's places, with the labels widened to their texts and what follows them moved
    // along; the window grows when the second row needs it.
    auto* fileLabel = place(new QLabel(QStringLiteral("选择EXCEL"), this), "标签1", 16, 8, 56, 24);
    fileLabel->resize(labelWidth(fileLabel, 56), 24);
    const int pathX = 16 + fileLabel->width();
    m_path = place(new QLineEdit(this), "编辑框_EXCEL路径", pathX, 8, 488 - pathX, 24);
    m_path->setReadOnly(true);
    auto* choose = place(new QPushButton(QStringLiteral("选择"), this), "按钮_选择", 496, 8, 40, 24);
    choose->setAutoDefault(false);
    auto* rowLabel = place(new QLabel(QStringLiteral("所选EXCEL表格列名所在行号"), this), "标签2", 16, 40, 152, 16);
    rowLabel->setGeometry(16, 36, labelWidth(rowLabel, 152), 24);
    const int rowX = qMax(175, 16 + rowLabel->width() + 4);
    m_headerRow = place(new QLineEdit(this), "编辑框_行号", rowX, 36, 88, 24);
    // Whole numbers only: digits and a minus sign.
    m_headerRow->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), m_headerRow));
    m_headerRow->installEventFilter(this);
    auto* hint = place(new QLabel(QStringLiteral("（EXCEL表格列名所对应的左侧数字序号）"), this), "标签3",
        rowX + 97, 40, 264, 24);
    hint->resize(labelWidth(hint, 264), 24);
    setFixedSize(qMax(552, hint->geometry().right() + 16), 142);
    auto* ok = place(new QPushButton(QStringLiteral("确定"), this), "按钮_确定", 208, 80, 56, 24);
    ok->setDefault(true);

    connect(choose, &QPushButton::clicked, this, &ImportDialog::choose);
    connect(ok, &QPushButton::clicked, this, &ImportDialog::confirm);
}

QString ImportDialog::path() const
{
    return m_path->text();
}

void ImportDialog::setPath(const QString& path)
{
    m_path->setText(path);
}

int ImportDialog::headerRow() const
{
    return m_headerRow->text().toInt();
}

void ImportDialog::setHeaderRow(int row)
{
    m_headerRow->setText(row == 0 ? QString() : QString::number(row));
}

bool ImportDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The box never shows a header row of 0: it is cleared when the box loses the focus.
    if (watched == m_headerRow && event->type() == QEvent::FocusOut && !m_headerRow->text().isEmpty()
        && headerRow() == 0)
        m_headerRow->clear();
    return QDialog::eventFilter(watched, event);
}

void ImportDialog::showEvent(QShowEvent* event)
{
    if (QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

void ImportDialog::choose()
{
    const QString file
        = Prompter::instance().openFile(this, QStringLiteral("选择EXCEL"), fileFilter(), QStringLiteral("xlsx"));
    if (!file.isEmpty())
        m_path->setText(file);
}

void ImportDialog::confirm()
{
    if (m_path->text().isEmpty()) {
        Prompter::instance().message(this, QStringLiteral("请选择需要导入的EXCEL表格！"));
        return;
    }
    // A 0 or a lone "-" is no row number either.
    if (headerRow() == 0) {
        m_headerRow->clear();
        Prompter::instance().message(this, QStringLiteral("请填写EXCEL表格列号所在行号！"));
        return;
    }
    accept();
}
