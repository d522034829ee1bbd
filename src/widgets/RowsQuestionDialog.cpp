#include "widgets/RowsQuestionDialog.h"

#include "widgets/WindowPlacement.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

RowsQuestionDialog::RowsQuestionDialog(RowsQuestion question, QWidget* parent)
    : QDialog(parent)
    , m_question(std::move(question))
{
    setObjectName(QStringLiteral("批量行号窗口"));
    setWindowTitle(QStringLiteral("墨笺"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("标签_问题"));
    m_text->setWordWrap(true);
    m_text->setMinimumWidth(420);
    m_all = new QRadioButton(QStringLiteral("全部数据行"), this);
    m_all->setObjectName(QStringLiteral("单选框_全部行"));
    m_all->setChecked(true);
    m_chosen = new QRadioButton(QStringLiteral("指定行号："), this);
    m_chosen->setObjectName(QStringLiteral("单选框_指定行"));
    m_rows = new QLineEdit(this);
    m_rows->setObjectName(QStringLiteral("编辑框_行号列表"));
    m_rows->setPlaceholderText(QStringLiteral("EXCEL左侧的行号，例如 4-10, 15"));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("标签_张数"));
    m_count->setWordWrap(true);
    // Room for a refusal of two lines, so that the window keeps its size while the user types.
    m_count->setMinimumHeight(2 * m_count->fontMetrics().lineSpacing());

    auto* buttons = new QDialogButtonBox(this);
    if (m_question.yesNo) {
        m_ok = buttons->addButton(QStringLiteral("是"), QDialogButtonBox::AcceptRole);
        buttons->addButton(QStringLiteral("否"), QDialogButtonBox::RejectRole);
    } else {
        m_ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
        buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    }
    m_ok->setObjectName(QStringLiteral("按钮_确定"));
    m_ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* choice = new QHBoxLayout;
    choice->addWidget(m_all);
    choice->addSpacing(12);
    choice->addWidget(m_chosen);
    choice->addWidget(m_rows, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addSpacing(8);
    layout->addLayout(choice);
    layout->addWidget(m_count);
    layout->addWidget(buttons);

    // Typing a list chooses it; choosing "全部数据行" keeps the list for a change of mind.
    connect(m_rows, &QLineEdit::textEdited, this, [this] {
        m_chosen->setChecked(true);
        update();
    });
    connect(m_all, &QRadioButton::toggled, this, &RowsQuestionDialog::update);
    connect(m_chosen, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_rows->setFocus();
    });
    update();
    // Centred at the size the layout asks for, not the size a dialog has before it is shown.
    adjustSize();
    WindowPlacement::centre(this);
}

QString RowsQuestionDialog::rows() const
{
    return m_chosen->isChecked() ? m_rows->text().trimmed() : QString();
}

void RowsQuestionDialog::update()
{
    // "指定行号" with nothing typed is not every row: the user meant some and has not said which.
    const Result<int> count = m_chosen->isChecked() && rows().isEmpty()
        ? Result<int>::failure(QStringLiteral("请填写要输出的行号，例如 4-10, 15"))
        : m_question.count(rows());
    m_ok->setEnabled(count.ok() && *count > 0);
    if (!count) {
        m_count->setStyleSheet(QStringLiteral("color: #c00000;"));
        m_count->setText(count.error());
        return;
    }
    m_text->setText(m_question.text(*count));
    m_count->setStyleSheet(QString());
    m_count->setText(QStringLiteral("共 %1 张证书").arg(*count));
}
