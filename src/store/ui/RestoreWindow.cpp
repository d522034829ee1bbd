/*
 * Restores the template data from a chosen .mdb file inside one modal window and shows how far the
 * restore has got. runImport first checks the source path and asks the user to confirm. It then
 * disables the controls and calls StoreRestore::restore with showProgress as the callback, which
 * turns each report into values of the two bars. After a successful copy the store is compacted
 * and databaseReplaced is emitted. A failure becomes a user text through failureText, while the
 * details go to the log.
 */
#include "store/ui/RestoreWindow.h"

#include "widgets/Prompter.h"
#include "widgets/WidgetKit.h"
#include "widgets/WindowPlacement.h"
#include "store/StoreInitialiser.h"
#include "store/StoreSchema.h"
#include "store/TemplateStore.h"
#include "store/ui/MaintenanceTexts.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Repainting for every copied row would cost more than the copying of small rows.
constexpr int kPaintIntervalMs = 40;

// Builds a label through WidgetKit and sets its text colour through the WindowText role of that
// label's own palette.
QLabel* colouredLabel(
    QWidget* parent, const QString& name, const QString& text, const QRect& geometry, const QColor& colour)
{
    QLabel* label = WidgetKit::label(parent, name, text, geometry);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

// Auto-default is turned off, so pressing Enter in the password field does not press a focused
// button such as 执行导入.
QPushButton* button(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry)
{
    auto* b = new QPushButton(caption, parent);
    WidgetKit::place(b, name, geometry);
    b->setAutoDefault(false);
    return b;
}

// Starts as an empty bar of range 0..1 with no percentage text; resetBars and showProgress set the
// real ranges later.
QProgressBar* bar(QWidget* parent, const QString& name, const QRect& geometry)
{
    auto* b = new QProgressBar(parent);
    WidgetKit::place(b, name, geometry);
    b->setTextVisible(false);
    b->setRange(0, 1);
    b->setValue(0);
    return b;
}

} // namespace

RestoreWindow::RestoreWindow(TemplateStore& store, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
{
    setWindowTitle(QStringLiteral("数据恢复导入操作"));
    // A title bar without a close box: the window is left with "取消导入".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    WidgetKit::label(this, QStringLiteral("标签1"), QStringLiteral("源数据库："), QRect(8, 8, 72, 24));
    m_source = new QLineEdit(this);
    WidgetKit::place(m_source, QStringLiteral("编辑框_源数据库"), QRect(80, 5, 712, 32));
    m_source->setReadOnly(true);
    m_choose = button(this, QStringLiteral("按钮_选择"), QStringLiteral("选择"), QRect(797, 5, 56, 32));

    WidgetKit::label(this, QStringLiteral("标签3"), QStringLiteral("源数据库访问密码"), QRect(56, 48, 112, 32));
    m_password = new QLineEdit(this);
    WidgetKit::place(m_password, QStringLiteral("编辑框_源数据库密码"), QRect(176, 48, 296, 32));
    m_password->setEchoMode(QLineEdit::Password);
    // The style sheet shows each hidden character as code point 42, an asterisk, instead of the
    // platform's own mark.
    m_password->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    colouredLabel(this, QStringLiteral("标签4"), QStringLiteral("（如果有密码，请填此项。如无密码，请留空）"),
        QRect(480, 48, 344, 32), QColor(0xFF, 0x00, 0xFF));

    m_tables = bar(this, QStringLiteral("进度条1"), QRect(8, 93, 848, 16));
    m_rows = bar(this, QStringLiteral("进度条2"), QRect(8, 116, 848, 16));
    colouredLabel(this, QStringLiteral("标签2"),
        QStringLiteral("提示：源数据库只能是以前备份的或符合本软件要求的MDB文件。导入恢复时会清空本软件中原有数据，"
                       "请谨慎操作！"),
        QRect(16, 132, 840, 24), QColor(0xFF, 0x00, 0x00))
        ->setAlignment(Qt::AlignCenter);
    m_step = WidgetKit::label(this, QStringLiteral("标签_过程提示"), QString(), QRect(32, 176, 328, 32));
    m_import = button(this, QStringLiteral("按钮_执行导入"), QStringLiteral("执行导入"), QRect(376, 168, 88, 40));
    m_cancel = button(this, QStringLiteral("按钮_取消导入"), QStringLiteral("取消导入"), QRect(520, 168, 88, 40));

    // Sets the table bar's range from StoreSchema::tables() and empties both bars before the
    // window is first shown.
    resetBars();
    m_sincePaint.start();
    WindowPlacement::fixOuterSize(this, QSize(867, 244));

    connect(m_choose, &QPushButton::clicked, this, &RestoreWindow::choose);
    connect(m_import, &QPushButton::clicked, this, &RestoreWindow::runImport);
    // 取消导入 only rejects the dialog; setRunning disables it while an import runs, so it cannot end
    // the window mid-copy.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString RestoreWindow::source() const
{
    return m_source->text();
}

void RestoreWindow::setSource(const QString& path)
{
    m_source->setText(path);
}

QString RestoreWindow::step() const
{
    return m_step->text();
}

void RestoreWindow::keyPressEvent(QKeyEvent* event)
{
    // Without a close box, Esc does not close the window either.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void RestoreWindow::closeEvent(QCloseEvent* event)
{
    // A request from the system while the import runs waits for its end.
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void RestoreWindow::choose()
{
    const QString file = Prompter::instance().openFile(
        this, QStringLiteral("选择源数据库"), QStringLiteral("MDB文件|*.mdb"), QStringLiteral("mdb"));
    // An empty result, such as from a cancelled file dialog, keeps the path chosen before.
    if (!file.isEmpty())
        m_source->setText(file);
}

void RestoreWindow::runImport()
{
    Prompter& prompter = Prompter::instance();
    if (m_source->text().isEmpty()) {
        prompter.message(this, MaintenanceTexts::noSourceChosen());
        return;
    }
    if (!prompter.askYesNo(
            this, QStringLiteral("此操作会替换掉程序中的数据，为防万一，建议先备份程序数据。现确定要执行此操作么？")))
        return;

    // The controls are disabled first, and m_copying is cleared so that the first progress report
    // of this run shows the copying step again, also on a second import in the same window.
    setRunning(true);
    resetBars();
    m_copying = false;
    showStep(QStringLiteral("连接源数据库......"));
    const StoreRestore::Report report = StoreRestore::restore(m_store, m_source->text(), m_password->text(),
        [this](const StoreRestore::Progress& progress) { return showProgress(progress); });
    if (!report.ok()) {
        qWarning("restore from %s failed: %s", qUtf8Printable(m_source->text()), qUtf8Printable(report.status.error()));
        // Everything was rolled back: the window shows no half-done work either.
        resetBars();
        showStep(QString());
        setRunning(false);
        prompter.message(this, failureText(report.outcome));
        return;
    }
    // Fills the table bar completely, whatever the last report set, before the completion message
    // waits for the user.
    m_tables->setValue(m_tables->maximum());
    prompter.message(this, QStringLiteral("数据导入完成！"));

    showStep(QStringLiteral("正在对数据库进行优化压缩......"));
    // Compaction runs only after a successful copy; its failure does not undo the restore, it only
    // clears the step text and adds a message after databaseReplaced.
    const Status compacted = StoreInitialiser::compact(m_store);
    if (compacted) {
        showStep(QStringLiteral("数据库压缩完毕......"));
    } else {
        qWarning("compaction after the restore failed: %s", qUtf8Printable(compacted.error()));
        showStep(QString());
    }
    setRunning(false);
    // Emitted once the store is open again, so that whoever refills from it can read.
    emit databaseReplaced();
    if (!compacted)
        prompter.message(this, MaintenanceTexts::compactionFailed(m_store.isOpen()));
}

bool RestoreWindow::showProgress(const StoreRestore::Progress& progress)
{
    // The first report comes once the source is open and checked and the target emptied
    // (inside the transaction that the copy completes).
    if (!m_copying) {
        m_copying = true;
        showStep(QStringLiteral("正在清空目标数据库......"));
        showStep(QStringLiteral("正在从源数据库向目标数据库导入数据......"));
    }
    // Example: table 2 with 100 rows sets the table bar to 2 and the row bar to 0/100 at row 0,
    // then to 3 and a full row bar at row 100. A table with 0 rows counts as both starting and
    // done, and its row bar shows 1 of 1.
    const bool tableDone = progress.row >= progress.rows;
    const bool tableStarts = progress.row == 0;
    m_tables->setValue(progress.table + (tableDone ? 1 : 0));
    m_rows->setRange(0, int(qMax<qint64>(progress.rows, 1)));
    m_rows->setValue(progress.rows == 0 ? 1 : int(progress.row));
    // Events are processed at each table's start and end, and otherwise only after at least
    // kPaintIntervalMs; user input stays queued, so no click reaches the window during the copy.
    if (tableStarts || tableDone || m_sincePaint.elapsed() >= kPaintIntervalMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_sincePaint.restart();
    }
    return true;
}

void RestoreWindow::showStep(const QString& text)
{
    // Repaints the label at once and processes non-input events, so the text appears while the
    // caller keeps the event loop busy; the timer restart counts this as the latest paint for
    // showProgress.
    m_step->setText(text);
    emit stepShown(text);
    m_step->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sincePaint.restart();
}

void RestoreWindow::setRunning(bool running)
{
    m_running = running;
    // m_source is read-only and needs no disabling; m_running also makes closeEvent hold back
    // close requests.
    for (QWidget* w : { static_cast<QWidget*>(m_choose), static_cast<QWidget*>(m_import),
             static_cast<QWidget*>(m_cancel), static_cast<QWidget*>(m_password) })
        w->setEnabled(!running);
}

void RestoreWindow::resetBars()
{
    m_tables->setRange(0, int(StoreSchema::tables().size()));
    m_tables->setValue(0);
    m_rows->setRange(0, 1);
    m_rows->setValue(0);
}

QString RestoreWindow::failureText(StoreRestore::Outcome outcome) const
{
    switch (outcome) {
    // Done is not a failure, so it falls through to an empty text.
    case StoreRestore::Outcome::Done:
        break;
    case StoreRestore::Outcome::TargetNotOpen:
        return MaintenanceTexts::storeNotOpen();
    case StoreRestore::Outcome::SourceNotOpened:
        return QStringLiteral("打开源数据库失败！请确认数据库访问密码是否正确！");
    case StoreRestore::Outcome::SourceIncomplete:
        return QStringLiteral(
            "源数据库不符合本软件要求（缺少所需的数据表或字段），无法导入！程序中原有的数据未作改动。");
    case StoreRestore::Outcome::SourceIsTarget:
        return QStringLiteral("源数据库不能是本软件正在使用的模板数据库，请另选以前备份的MDB文件！");
    case StoreRestore::Outcome::CopyFailed:
        return QStringLiteral("数据导入失败！程序中原有的模板数据已全部保留，未作改动。");
    }
    return QString();
}
