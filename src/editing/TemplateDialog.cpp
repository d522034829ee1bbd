/*
 * Modal dialog that adds a template or edits one: a read-only number, a name field, and a
 * BasicPropertiesForm for the paper and background. The factories choose the mode, and the
 * constructor builds the controls at fixed places. save() checks the sizes and background, writes
 * the row through TemplateStore, and only then accepts. record() then returns the written row,
 * including the identifier the store gave a new template.
 */
#include "editing/TemplateDialog.h"

#include "widgets/Prompter.h"
#include "editing/BasicPropertiesForm.h"
#include "editing/EditingMessages.h"
#include "store/TemplateStore.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The record holds only the identifier; isNew leaves the form at its own defaults instead of
// filling it from this nearly empty row.
std::unique_ptr<TemplateDialog> TemplateDialog::forNew(QWidget* parent, TemplateStore& store, const QString& id)
{
    TemplateRecord record;
    record.id = id;
    return std::unique_ptr<TemplateDialog>(new TemplateDialog(parent, store, record, true));
}

std::unique_ptr<TemplateDialog> TemplateDialog::forExisting(
    QWidget* parent, TemplateStore& store, const TemplateRecord& record)
{
    return std::unique_ptr<TemplateDialog>(new TemplateDialog(parent, store, record, false));
}

// Custom window hints with only a title hint give a title bar without a close button, so the
// dialog ends through 保存, 取消 or Esc.
TemplateDialog::TemplateDialog(QWidget* parent, TemplateStore& store, const TemplateRecord& record, bool isNew)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_store(store)
    , m_record(record)
    , m_isNew(isNew)
{
    setWindowTitle(QStringLiteral("模板信息编辑"));
    setModal(true);
    setFixedSize(303, 389);

    auto* idCaption = new QLabel(QStringLiteral("模板编号"), this);
    idCaption->setGeometry(20, 12, 56, 22);
    m_id = new QLineEdit(record.id, this);
    m_id->setObjectName(QStringLiteral("编辑框_模板编号"));
    m_id->setReadOnly(true);
    m_id->setGeometry(80, 12, 197, 22);

    auto* nameCaption = new QLabel(QStringLiteral("模板名称"), this);
    nameCaption->setGeometry(20, 40, 56, 22);
    m_name = new QLineEdit(record.name, this);
    m_name->setObjectName(QStringLiteral("编辑框_模板名称"));
    m_name->setGeometry(80, 40, 197, 22);
    // The number is given, not typed: it can be selected and copied with the mouse but is left
    // out of the Tab order, and the dialog opens ready for the name.
    m_id->setFocusPolicy(Qt::ClickFocus);
    m_name->setFocus();

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("外形框_基本属性"));
    frame->setFrameShape(QFrame::Box);
    frame->setGeometry(20, 70, BasicPropertiesForm::fixedSize().width(), BasicPropertiesForm::fixedSize().height());
    m_form = new BasicPropertiesForm(frame);
    // Only an existing template fills the form; a new one keeps the form's initial values.
    if (!isNew)
        m_form->setRecord(record);

    auto* save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("按钮_保存"));
    save->setGeometry(60, 336, 80, 28);
    // With auto-default off, neither button becomes the default, so Enter in a field does not
    // trigger 保存.
    save->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("按钮_取消"));
    cancel->setGeometry(164, 336, 80, 28);
    cancel->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &TemplateDialog::save);
    // Rejecting leaves m_record as it was passed in, so nothing typed reaches the caller.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TemplateDialog::save()
{
    Prompter& prompter = Prompter::instance();
    // Each failed check shows a message and returns with the dialog still open, so the user can
    // correct the value.
    if (m_form->paperWidth() <= 0 || m_form->paperHeight() <= 0) {
        prompter.message(this, QStringLiteral("纸张的宽度和高度都应当大于0，请据实际设置！"));
        return;
    }
    if (m_form->background().isEmpty()) {
        prompter.message(this, QStringLiteral("请选择证书背景！"));
        return;
    }
    // Starts from the row the dialog was opened with, so fields neither the name box nor the form
    // edits keep their values.
    TemplateRecord record = m_record;
    record.name = m_name->text();
    m_form->applyTo(record);
    // A new template takes its identifier in the same transaction as its row: another
    // workstation may have taken the one shown meanwhile.
    Status written = Status::success();
    if (m_isNew) {
        // On success the store's identifier replaces the one shown; it can differ from the one
        // passed to forNew.
        const Result<QString> id = m_store.addTemplateWithNewId(record);
        written = id.status();
        if (id)
            record.id = *id;
    } else {
        written = m_store.updateTemplate(record);
    }
    // A stale save shows the store's own explanation; any other failure shows the general save
    // message. Either way the dialog stays open with the typed values.
    if (!written) {
        qWarning("template %s not written: %s", qUtf8Printable(record.id), qUtf8Printable(written.error()));
        prompter.message(
            this, TemplateStore::isStaleSave(written) ? written.error() : EditingMessages::saveFailed());
        return;
    }
    // Updated only after a successful write, so record() never returns a row that was refused.
    m_record = record;
    accept();
}
