/*
 * Builds a modal dialog that edits a template's sheet layout, previews the first sheet, and stores
 * or removes the layout. The constructor reads the template's card size and fills the back list
 * with same-size templates. It then loads the stored record, or one built from the card size, and
 * connects every field to refresh(). record() and setRecord() convert between the fields and a
 * SheetLayoutRecord. setRecord() raises m_loading so the change signals it sets off do not redraw
 * half-filled values, then ends in paperChanged(), which calls refresh() once. refresh() validates
 * through problem(), narrows the start range, writes the message and paints m_preview.
 */
#include "output/ui/SheetLayoutDialog.h"

#include "layout/SheetLayout.h"
#include "output/SheetOutput.h"
#include "paint/SheetPainter.h"
#include "store/SheetLayoutStore.h"
#include "store/TemplateStore.h"
#include "widgets/Prompter.h"
#include "widgets/WindowPlacement.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The preview's scale: a whole A4 sheet stays within a laptop's screen.
constexpr double PreviewPixelsPerMm = 2.0;

QDoubleSpinBox* lengthBox(QWidget* parent, const QString& name, double lo, double hi)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setRange(lo, hi);
    box->setDecimals(2);
    box->setSingleStep(0.1);
    box->setSuffix(QStringLiteral(" 毫米"));
    return box;
}

QSpinBox* countBox(QWidget* parent, const QString& name, int hi)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(1, hi);
    return box;
}

QComboBox* choiceBox(QWidget* parent, const QString& name, const QStringList& items)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    return box;
}

// Turning off autoDefault keeps Enter in a field from clicking one of these buttons.
QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

SheetLayoutDialog::SheetLayoutDialog(
    TemplateStore& store, OutputSource& source, const QString& templateId, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_source(source)
    , m_templateId(templateId)
{
    setObjectName(QStringLiteral("拼版窗口"));
    setWindowTitle(QStringLiteral("拼版设置"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // If the template cannot be loaded, m_templateCard stays an empty size. A card width taken
    // from it is then zero, which the field raises to its minimum of 1 mm.
    const Result<TemplateRecord> front = m_store.loadTemplate(templateId);
    if (front)
        m_templateCard = QSizeF(front->printWidth, front->printHeight);

    m_preset = new QComboBox(this);
    m_preset->setObjectName(QStringLiteral("组合框_预设"));
    // Index 0 is a prompt, not a preset; the activated handler subtracts one to index
    // SheetPreset::all().
    m_preset->addItem(QStringLiteral("（选择常用卡纸）"));
    for (const SheetPreset& preset : SheetPreset::all())
        m_preset->addItem(preset.name);

    // paperChanged() treats any name for which SheetLayout::paperSize() returns an empty size as
    // custom, and enables the width and height fields for it.
    m_paper = choiceBox(this, QStringLiteral("组合框_纸张"),
        { QStringLiteral("A4"), QStringLiteral("A3"), QStringLiteral("自定义") });
    m_paperWidth = lengthBox(this, QStringLiteral("编辑框_纸张宽度"), 10, 2000);
    m_paperHeight = lengthBox(this, QStringLiteral("编辑框_纸张高度"), 10, 2000);
    m_orientation = choiceBox(this, QStringLiteral("组合框_纸张方向"), { QStringLiteral("纵向"), QStringLiteral("横向") });
    m_cardWidth = lengthBox(this, QStringLiteral("编辑框_卡片宽度"), 1, 2000);
    m_cardHeight = lengthBox(this, QStringLiteral("编辑框_卡片高度"), 1, 2000);
    m_columns = countBox(this, QStringLiteral("编辑框_列数"), 50);
    m_rows = countBox(this, QStringLiteral("编辑框_行数"), 50);
    // Margins and gaps accept negative values. The fields do not refuse a grid that starts off the
    // sheet or whose cards overlap; whether the grid can be printed is left to problem().
    m_left = lengthBox(this, QStringLiteral("编辑框_左边距"), -2000, 2000);
    m_top = lengthBox(this, QStringLiteral("编辑框_上边距"), -2000, 2000);
    m_gapX = lengthBox(this, QStringLiteral("编辑框_水平间距"), -2000, 2000);
    m_gapY = lengthBox(this, QStringLiteral("编辑框_垂直间距"), -2000, 2000);
    m_order = choiceBox(this, QStringLiteral("组合框_排列顺序"), { QStringLiteral("按行"), QStringLiteral("按列") });
    m_cropMarks = new QCheckBox(QStringLiteral("打印裁切线"), this);
    m_cropMarks->setObjectName(QStringLiteral("选择框_裁切线"));
    m_outlines = new QCheckBox(QStringLiteral("打印卡片边框"), this);
    m_outlines->setObjectName(QStringLiteral("选择框_卡片边框"));
    // 2500 is 50 columns by 50 rows, the most the count fields allow; refresh() lowers this
    // ceiling to the grid's cell count.
    m_start = countBox(this, QStringLiteral("编辑框_起始位置"), 2500);
    m_back = new QComboBox(this);
    m_back->setObjectName(QStringLiteral("组合框_背面模板"));
    // The empty data marks no back. record() reads the data, not the text, so this entry stores an
    // empty backTemplate.
    m_back->addItem(QStringLiteral("（无背面）"), QString());
    // A back has the front's card size; any other template would not land behind its front.
    if (const Result<QList<TemplateListEntry>> list = m_store.listTemplates(); list) {
        for (const TemplateListEntry& entry : *list) {
            // The template itself gets a failed result, so it never appears as its own back. Every
            // other template is loaded in full to compare print sizes, and only those of equal
            // size are listed.
            const Result<TemplateRecord> other = entry.id == templateId ? Result<TemplateRecord>::failure(QString())
                                                                        : m_store.loadTemplate(entry.id);
            if (other && QSizeF(other->printWidth, other->printHeight) == m_templateCard)
                m_back->addItem(entry.name, entry.id);
        }
    }
    m_sides = choiceBox(this, QStringLiteral("组合框_双面方式"),
        { QStringLiteral("长边翻转"), QStringLiteral("短边翻转"), QStringLiteral("先正面后背面") });
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("标签_拼版提示"));
    m_message->setWordWrap(true);
    m_sheet = new QLabel(this);
    m_sheet->setObjectName(QStringLiteral("拼版预览"));
    m_sheet->setAlignment(Qt::AlignCenter);
    // About two thirds of an A4 sheet at the preview scale: 210 × 2 / 1.5 = 280 and 297 × 2 / 1.5
    // = 396 pixels. refresh() scales the preview image down to this size.
    m_sheet->setMinimumSize(int(210 * PreviewPixelsPerMm / 1.5), int(297 * PreviewPixelsPerMm / 1.5));

    auto* centreButton = button(this, QStringLiteral("按钮_居中"), QStringLiteral("居中"));
    auto* saveButton = button(this, QStringLiteral("按钮_保存"), QStringLiteral("保存"));
    auto* removeButton = button(this, QStringLiteral("按钮_不拼版"), QStringLiteral("不拼版"));
    auto* closeButton = button(this, QStringLiteral("按钮_关闭"), QStringLiteral("关闭"));

    auto* sheetBox = new QGroupBox(QStringLiteral("纸张"), this);
    auto* sheetForm = new QFormLayout(sheetBox);
    sheetForm->addRow(QStringLiteral("常用卡纸"), m_preset);
    sheetForm->addRow(QStringLiteral("纸张"), m_paper);
    sheetForm->addRow(QStringLiteral("宽度"), m_paperWidth);
    sheetForm->addRow(QStringLiteral("高度"), m_paperHeight);
    sheetForm->addRow(QStringLiteral("方向"), m_orientation);
    auto* gridBox = new QGroupBox(QStringLiteral("排列"), this);
    auto* gridForm = new QFormLayout(gridBox);
    gridForm->addRow(QStringLiteral("卡片宽度"), m_cardWidth);
    gridForm->addRow(QStringLiteral("卡片高度"), m_cardHeight);
    gridForm->addRow(QStringLiteral("列数"), m_columns);
    gridForm->addRow(QStringLiteral("行数"), m_rows);
    gridForm->addRow(QStringLiteral("左边距"), m_left);
    gridForm->addRow(QStringLiteral("上边距"), m_top);
    gridForm->addRow(QStringLiteral("水平间距"), m_gapX);
    gridForm->addRow(QStringLiteral("垂直间距"), m_gapY);
    gridForm->addRow(QStringLiteral("排列顺序"), m_order);
    gridForm->addRow(QString(), centreButton);
    auto* printBox = new QGroupBox(QStringLiteral("打印"), this);
    auto* printForm = new QFormLayout(printBox);
    printForm->addRow(m_cropMarks);
    printForm->addRow(m_outlines);
    printForm->addRow(QStringLiteral("从第 k 个位置开始"), m_start);
    printForm->addRow(QStringLiteral("背面模板"), m_back);
    printForm->addRow(QStringLiteral("双面方式"), m_sides);

    auto* fields = new QVBoxLayout;
    fields->addWidget(sheetBox);
    fields->addWidget(gridBox);
    fields->addWidget(printBox);
    fields->addStretch(1);
    auto* previewColumn = new QVBoxLayout;
    previewColumn->addWidget(m_sheet, 1);
    previewColumn->addWidget(m_message);
    auto* body = new QHBoxLayout;
    body->addLayout(fields);
    body->addLayout(previewColumn, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(removeButton);
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);

    // The cards of the preview: the template read once, each change only places them anew.
    if (Result<PaintCertificate> cards = m_source.painter(false); cards)
        m_cards = std::move(cards).value();

    // Without a stored layout, or when loading fails, the record starts from the template's card
    // size and the record's defaults; a stored layout replaces it whole.
    SheetLayoutRecord record;
    record.templateId = templateId;
    record.cardWidth = m_templateCard.width();
    record.cardHeight = m_templateCard.height();
    if (const Result<std::optional<SheetLayoutRecord>> stored = SheetLayoutStore(m_store).load(templateId);
        stored && stored->has_value())
        record = **stored;
    setRecord(record);

    // activated fires on every choice the user makes, even a choice of the item already shown, so
    // a preset can be applied again after edits; setRecord() never touches this box.
    connect(m_preset, &QComboBox::activated, this, [this](int index) {
        if (index > 0)
            applyPreset(index - 1);
    });
    // The paper box goes through paperChanged(), so a named paper's size is written into the
    // fields before refresh() runs.
    connect(m_paper, &QComboBox::currentIndexChanged, this, &SheetLayoutDialog::paperChanged);
    for (QDoubleSpinBox* box :
        { m_paperWidth, m_paperHeight, m_cardWidth, m_cardHeight, m_left, m_top, m_gapX, m_gapY })
        connect(box, &QDoubleSpinBox::valueChanged, this, &SheetLayoutDialog::refresh);
    for (QSpinBox* box : { m_columns, m_rows, m_start })
        connect(box, &QSpinBox::valueChanged, this, &SheetLayoutDialog::refresh);
    for (QComboBox* box : { m_orientation, m_order, m_back, m_sides })
        connect(box, &QComboBox::currentIndexChanged, this, &SheetLayoutDialog::refresh);
    for (QCheckBox* box : { m_cropMarks, m_outlines })
        connect(box, &QCheckBox::toggled, this, &SheetLayoutDialog::refresh);
    connect(centreButton, &QPushButton::clicked, this, &SheetLayoutDialog::centre);
    // The dialog closes only when saving succeeded; on failure the user has been told and the
    // window stays open.
    connect(saveButton, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(removeButton, &QPushButton::clicked, this, [this] {
        if (removeLayout())
            accept();
    });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    refresh();
    adjustSize();
    WindowPlacement::centre(this);
}

// Reads every field as it stands, including combinations that problem() rejects. Paper,
// orientation, order and sides are stored as their displayed text, which setRecord() looks up
// again with findText.
SheetLayoutRecord SheetLayoutDialog::record() const
{
    SheetLayoutRecord r;
    r.templateId = m_templateId;
    r.paper = m_paper->currentText();
    r.paperWidth = m_paperWidth->value();
    r.paperHeight = m_paperHeight->value();
    r.orientation = m_orientation->currentText();
    r.cardWidth = m_cardWidth->value();
    r.cardHeight = m_cardHeight->value();
    r.columns = m_columns->value();
    r.rows = m_rows->value();
    r.left = m_left->value();
    r.top = m_top->value();
    r.gapX = m_gapX->value();
    r.gapY = m_gapY->value();
    r.order = m_order->currentText();
    r.cropMarks = m_cropMarks->isChecked();
    r.outlines = m_outlines->isChecked();
    r.start = m_start->value();
    r.backTemplate = m_back->currentData().toString();
    // With no back template the duplex mode is stored empty, whatever the box shows.
    r.bothSides = r.backTemplate.isEmpty() ? QString() : m_sides->currentText();
    return r;
}

void SheetLayoutDialog::setRecord(const SheetLayoutRecord& r)
{
    // m_loading keeps each field's change signal from calling refresh() on a half-set record;
    // paperChanged() at the end redraws once.
    m_loading = true;
    const int paper = m_paper->findText(r.paper);
    // An unknown paper name falls back to 自定义, so the stored width and height are kept and can be
    // edited.
    m_paper->setCurrentIndex(paper >= 0 ? paper : m_paper->findText(QStringLiteral("自定义")));
    m_paperWidth->setValue(r.paperWidth);
    m_paperHeight->setValue(r.paperHeight);
    // A text not found gives -1, which max turns into index 0; order, back and sides below are
    // handled the same way.
    m_orientation->setCurrentIndex(std::max(0, m_orientation->findText(r.orientation)));
    // A stored card size of zero or less takes the template's print size.
    m_cardWidth->setValue(r.cardWidth > 0 ? r.cardWidth : m_templateCard.width());
    m_cardHeight->setValue(r.cardHeight > 0 ? r.cardHeight : m_templateCard.height());
    m_columns->setValue(r.columns);
    m_rows->setValue(r.rows);
    m_left->setValue(r.left);
    m_top->setValue(r.top);
    m_gapX->setValue(r.gapX);
    m_gapY->setValue(r.gapY);
    m_order->setCurrentIndex(std::max(0, m_order->findText(r.order)));
    m_cropMarks->setChecked(r.cropMarks);
    m_outlines->setChecked(r.outlines);
    // The ceiling is raised before the value is set. Otherwise a start above the maximum that
    // refresh() last narrowed would be clamped before the new grid is known.
    m_start->setMaximum(2500); // refresh() narrows it to the grid's cells
    // A stored start below 1 becomes 1.
    m_start->setValue(std::max(1, r.start));
    m_back->setCurrentIndex(std::max(0, m_back->findData(r.backTemplate)));
    m_sides->setCurrentIndex(std::max(0, m_sides->findText(r.bothSides)));
    m_loading = false;
    // m_loading is already false here, so a named paper overwrites the widths just set with its
    // own size before the redraw.
    paperChanged();
}

void SheetLayoutDialog::paperChanged()
{
    // A name for which paperSize() returns a non-empty size locks the fields to that size; an
    // empty size leaves them editable.
    const QSizeF size = SheetLayout::paperSize(m_paper->currentText());
    const bool custom = size.isEmpty();
    m_paperWidth->setEnabled(custom);
    m_paperHeight->setEnabled(custom);
    if (!custom && !m_loading) {
        // The flag suppresses refresh() during the two setValue calls, so the preview is drawn
        // once below instead of once with the width new and the height still old.
        m_loading = true;
        m_paperWidth->setValue(size.width());
        m_paperHeight->setValue(size.height());
        m_loading = false;
    }
    refresh();
}

QString SheetLayoutDialog::problem() const
{
    // Validation works on the record built from the fields, so it judges exactly what save() would
    // store.
    const SheetLayoutRecord r = record();
    const SheetLayout layout = SheetLayout::fromRecord(r, m_templateCard);
    QString fault = layout.problem();
    // The start is checked only when the grid itself is fine. Example: if layout.cells() is 12, a
    // start of 13 gives the message with the number 12.
    if (fault.isEmpty() && (r.start < 1 || r.start > layout.cells()))
        fault = QStringLiteral("起始位置应在 1 到 %1 之间！").arg(layout.cells());
    return fault;
}

void SheetLayoutDialog::applyPreset(int index)
{
    // An index outside the preset list is ignored.
    if (index < 0 || index >= SheetPreset::all().size())
        return;
    // applyTo() receives the record of the current fields, and setRecord() shows its result.
    const SheetLayoutRecord applied = SheetPreset::all().at(index).applyTo(record());
    setRecord(applied);
}

void SheetLayoutDialog::centre()
{
    SheetLayoutRecord r = record();
    // The centred layout is written back over r.
    SheetLayout::fromRecord(r, m_templateCard).centred().toRecord(&r);
    r.paper = m_paper->currentText(); // the sheet stays as chosen
    setRecord(r);
}

void SheetLayoutDialog::refresh()
{
    // Skipped while fields are set in bulk; the bulk setter redraws once at the end.
    if (m_loading)
        return;
    // The duplex mode only matters when a back is chosen; index 0 is the no-back entry.
    m_sides->setEnabled(m_back->currentIndex() > 0);
    const SheetLayoutRecord r = record();
    const SheetLayout layout = SheetLayout::fromRecord(r, m_templateCard);
    const QString fault = problem();
    // max with 1 keeps the range valid when the grid has no cells. Lowering the maximum clamps a
    // larger start down, which emits valueChanged and runs refresh() again with the clamped value.
    m_start->setMaximum(std::max(1, layout.cells()));
    // The fault text is HTML-escaped because the label renders the red span as rich text.
    if (fault.isEmpty())
        m_message->setText(QStringLiteral("每张纸 %1。").arg(SheetOutput::describe(layout)));
    else
        m_message->setText(QStringLiteral("<span style=\"color:#c00000\">%1</span>").arg(fault.toHtmlEscaped()));

    // The first sheet: the cells before the start shaded as used, then the current rows'
    // certificates (the board's one in every cell without a sheet), marks as chosen.
    const QSizeF sheet = layout.sheet.isValid() ? layout.sheet : QSizeF(210, 297);
    // At 2 pixels per millimetre an A4 sheet gives 420 × 594 pixels; a sheet without a valid size
    // falls back to A4's 210 × 297 mm.
    m_preview = QImage(QSize(int(sheet.width() * PreviewPixelsPerMm), int(sheet.height() * PreviewPixelsPerMm)),
        QImage::Format_RGB32);
    m_preview.fill(Qt::white);
    QPainter painter(&m_preview);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on the painter draws in millimetres, the units of layout.cell().
    painter.scale(PreviewPixelsPerMm, PreviewPixelsPerMm);
    // The cell count is capped at 2500, the most the count fields allow. The capped count sizes
    // the row list and the loops.
    const int cells = std::min(layout.cells(), 2500);
    // A grid without columns, rows or a card size draws nothing but the sheet's border.
    const bool drawable = layout.columns >= 1 && layout.rows >= 1 && layout.card.width() > 0
        && layout.card.height() > 0;
    if (drawable) {
        // Example: start 4 on a 12-cell grid shades cells 0 to 2, and the first certificate goes
        // in cell 3. A start beyond the grid is clamped to its last cell.
        const int first = std::clamp(r.start, 1, std::max(1, cells));
        for (int i = 0; i < first - 1; ++i)
            painter.fillRect(layout.cell(i), QColor(225, 225, 225));
        // Without data rows, one placeholder row {-1, 0} stands in for each cell.
        QList<BatchRow> rows = m_source.dataRows();
        if (rows.isEmpty())
            rows = QList<BatchRow>(cells, BatchRow { -1, 0 });
        // Only as many rows as fit after the shaded cells are passed on, so only the first sheet
        // is drawn. Example: 12 cells, start 4 and 20 rows leave 9 rows.
        rows = rows.mid(0, cells - (first - 1));
        // Certificates are drawn only when the template's cards were read and the grid has no
        // fault; a faulty grid shows its outlines alone.
        if (m_cards && fault.isEmpty()) {
            SheetSetup setup;
            setup.record = r;
            setup.layout = layout;
            SheetOutput::Choice choice = SheetOutput::Choice::stored(r);
            // The preview shows front sides only, whatever duplex mode is chosen.
            choice.sides = SheetPlan::Sides::FrontOnly;
            // Only page 0 of the job is painted; a failed or empty job leaves the cells blank.
            if (const Result<SheetJob> job = SheetOutput::make(setup, choice, *m_cards, rows); job && job->pages.size())
                (void)job->paint(painter, 0);
        }
        // Every cell's outline, red where the grid cannot be printed.
        QPen pen(fault.isEmpty() ? QColor(70, 130, 200) : QColor(200, 0, 0), 0);
        // A cosmetic pen stays one device pixel wide despite the millimetre scale.
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        for (int i = 0; i < cells; ++i)
            painter.drawRect(layout.cell(i));
    }
    painter.setPen(QPen(Qt::black, 0));
    painter.drawRect(QRectF(QPointF(0, 0), sheet));
    painter.end();
    // The label gets a copy scaled to its minimum size with the aspect kept, while m_preview keeps
    // the full image for preview().
    m_sheet->setPixmap(QPixmap::fromImage(
        m_preview.scaled(m_sheet->minimumSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

bool SheetLayoutDialog::save()
{
    // A grid with a fault is never stored; the user is shown the fault text.
    if (const QString fault = problem(); !fault.isEmpty()) {
        Prompter::instance().message(this, QStringLiteral("拼版设置有误，未保存：") + fault);
        return false;
    }
    if (const Status saved = SheetLayoutStore(m_store).save(record()); !saved) {
        Prompter::instance().message(this, QStringLiteral("拼版设置无法保存，请检查数据库是否可以写入！"));
        return false;
    }
    return true;
}

bool SheetLayoutDialog::removeLayout()
{
    // The layout is removed only after the user confirms; a refusal keeps the dialog open and the
    // layout stored.
    if (!Prompter::instance().askYesNo(this, QStringLiteral("确定不再拼版，每张纸只打印一张证书么？")))
        return false;
    if (const Status removed = SheetLayoutStore(m_store).remove(m_templateId); !removed) {
        Prompter::instance().message(this, QStringLiteral("拼版设置无法删除，请检查数据库是否可以写入！"));
        return false;
    }
    return true;
}

void SheetLayoutDialog::attach(
    QWidget* window, TemplateStore& store, OutputSource& source, std::function<QString()> templateId)
{
    // Only the first action with this object name is connected; a window without one gets no
    // handler.
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->objectName() != QStringLiteral("拼版设置"))
            continue;
        // store and source are captured by reference, so they must outlive window. The template id
        // is asked for at each trigger, so the dialog opens for the current selection.
        QObject::connect(action, &QAction::triggered, window, [window, &store, &source, templateId] {
            const QString id = templateId ? templateId() : QString();
            if (id.isEmpty()) {
                Prompter::instance().message(window, QStringLiteral("请先在模板列表中选择模板！"));
                return;
            }
            // A new dialog is built each time, so it rereads the template, the template list and
            // the stored layout.
            SheetLayoutDialog dialog(store, source, id, window);
            dialog.exec();
        });
        return;
    }
}
