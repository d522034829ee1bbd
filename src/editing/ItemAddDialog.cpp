/*
 * Builds the modal add dialog around a kind's form: a read-only owning-template line, the form
 * reparented into a boxed frame, and save and cancel buttons centred below the frame. Saving
 * checks firstProblem() first, then runs the write callback, and accepts only when both succeed.
 * The frame and save button take their object names from the layout.
 */
#include "editing/ItemAddDialog.h"

#include "widgets/Prompter.h"
#include "editing/EditingMessages.h"
#include "editing/ItemForm.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int Margin = 8;
constexpr int RowHeight = 22;
constexpr int ButtonHeight = 26;
}

// CustomizeWindowHint with only the title hint leaves the title bar without a close button, so the
// cancel button or Esc is the way out.
ItemAddDialog::ItemAddDialog(QWidget* parent, const AddDialogLayout& layout, ItemForm* form,
    const QString& templateName, std::function<Status()> write)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_form(form)
    , m_write(std::move(write))
{
    setWindowTitle(layout.title);
    setModal(true);
    setFixedSize(layout.size);

    const QSize formSize = form->size();
    // With ownerInsideFrame, the owner row sits in the frame at y 4 and the form starts at 4+22+6
    // = 32. Otherwise the owner row sits above the frame at y 8, the frame starts at 8+22+6 = 36,
    // and the form sits at y 2 inside it.
    const int ownerTop = layout.ownerInsideFrame ? 4 : Margin;
    const int frameTop = layout.ownerInsideFrame ? Margin : Margin + RowHeight + 6;
    const int formTop = layout.ownerInsideFrame ? ownerTop + RowHeight + 6 : 2;

    auto* frame = new QFrame(this);
    frame->setObjectName(layout.frame);
    frame->setFrameShape(QFrame::Box);
    // The frame is 4 pixels wider than the form and centred; its height is the form's top offset
    // plus the form height plus 2.
    frame->setGeometry(
        (width() - formSize.width() - 4) / 2, frameTop, formSize.width() + 4, formTop + formSize.height() + 2);

    QWidget* ownerParent = layout.ownerInsideFrame ? static_cast<QWidget*>(frame) : this;
    const int ownerLeft = layout.ownerInsideFrame ? 4 : frame->x();
    auto* caption = new QLabel(QStringLiteral("所属模板"), ownerParent);
    caption->setGeometry(ownerLeft, ownerTop, 52, RowHeight);
    auto* owner = new QLineEdit(templateName, ownerParent);
    owner->setObjectName(QStringLiteral("编辑框_所属模板"));
    owner->setReadOnly(true);
    owner->setGeometry(ownerLeft + 56, ownerTop, formSize.width() - 60, RowHeight);

    // Reparenting makes the frame, and so the dialog, delete the form along with itself.
    form->setParent(frame);
    form->move(2, formTop);

    const int buttonsTop = frame->geometry().bottom() + 10;
    auto* save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(layout.saveButton);
    save->setGeometry(width() / 2 - 88, buttonsTop, 80, ButtonHeight);
    // With auto-default off, neither button becomes the default that Enter in a field would press.
    save->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("按钮_取消"));
    cancel->setGeometry(width() / 2 + 8, buttonsTop, 80, ButtonHeight);
    cancel->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &ItemAddDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ItemAddDialog::save()
{
    Prompter& prompter = Prompter::instance();
    const QString problem = m_form->firstProblem();
    if (!problem.isEmpty()) {
        prompter.message(this, problem);
        return;
    }
    const Status written = m_write();
    if (!written) {
        qWarning("item not written: %s", qUtf8Printable(written.error()));
        prompter.message(this, EditingMessages::saveFailed());
        return;
    }
    accept();
}
