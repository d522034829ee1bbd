/*
 * Exercises the 模板数据恢复 menu entry and the RestoreWindow it opens. It covers the window's fixed
 * layout, the questions that gate the import, successful restores from the program's own backup
 * and from foreign sources with or without a password, and failures that must roll back. Each test
 * queues answers and file names on the scripted prompter and reaches the window through
 * inRestoreWindow, which hooks the next dialog and runs the test's steps while the window is
 * shown. After the window closes, the test compares the prompter's messages, Snapshot contents and
 * table row counts. databaseReplaced must fire once for a completed import and never otherwise.
 */
#include "MaintenanceFixture.h"
#include "TestRegistry.h"
#include "store/StoreBackup.h"
#include "store/ui/RestoreWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTest>

namespace {

// Finds a descendant by object name, converting the UTF-8 literal to a QString. It yields null
// when no child of that type carries the name.
template <class T = QWidget> T* child(QWidget* window, const char* name)
{
    return window->findChild<T*>(QString::fromUtf8(name));
}

void click(QWidget* window, const char* name)
{
    // The button must exist under that name, because the result is clicked without a check.
    child<QPushButton>(window, name)->click();
}

// Shared by the wrong-password, not-a-database and missing-file rows below, which all fail when
// the source is opened.
const QString kOpenFailed = QStringLiteral("打开源数据库失败！请确认数据库访问密码是否正确！");

// A database of this program's schema under `password`, holding one template of its own.
bool makeSource(const QString& path, const QString& password, const QString& templateName)
{
    // Creates the file with the program's own schema, then reopens it with the same password. It
    // adds template MB000042 under the given name and one QR item EW000042 linked to it; any
    // failing step returns false.
    if (!StoreSchema::createDatabase(path, password))
        return false;
    TemplateStore source;
    if (!source.open(path, password))
        return false;
    TemplateRecord r = Samples::templateRecord(QStringLiteral("MB000042"));
    r.name = templateName;
    return source.addTemplate(r).ok() && source.addItem(Samples::qr(QStringLiteral("EW000042"), r.id)).ok();
}

// Opens the restore window from the menu, with yes to the menu's question, and runs `steps`
// in it while it is shown; whatever the steps leave open is closed.
bool inRestoreWindow(MaintenanceFixture& f, const std::function<void(RestoreWindow*)>& steps)
{
    bool reached = false;
    // Prepended rather than appended, so the yes answers the menu's question ahead of any answers
    // the caller already queued for the import question.
    f.prompter.answers.prepend(true);
    // The steps run while the modal window is shown, so they can click and inspect the live
    // controls. A dialog that is not a RestoreWindow is skipped and leaves reached false.
    onNextDialog([&](QDialog* dialog) {
        auto* window = qobject_cast<RestoreWindow*>(dialog);
        if (!window)
            return;
        reached = true;
        steps(window);
    });
    // True only if the menu entry exists and the RestoreWindow was actually reached.
    return f.choose("模板数据恢复") && reached;
}

} // namespace

class TestRestoreWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Checks the title, outer frame size, the lack of a close box, each control's class, geometry
    // and caption, two label colours and the password masking. It then drives the empty cases,
    // none of which may change the database.
    void windowHasEveryControl()
    {
        MaintenanceFixture f;
        QVERIFY(f.ready());
        const bool opened = inRestoreWindow(f, [&](RestoreWindow* w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("数据恢复导入操作"));
            QCOMPARE(w->frameGeometry().size(), QSize(867, 244));
            QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));
            QVERIFY(w->windowFlags() & Qt::CustomizeWindowHint);

            // Expected name, class, caption and geometry of each control. Captions are compared
            // only for labels, buttons and line edits, so the progress bars' empty captions are
            // not checked.
            const struct {
                const char* name;
                const char* kind;
                QString caption;
                QRect geometry;
            } controls[] = {
                { "标签1", "QLabel", QStringLiteral("源数据库："), { 8, 8, 72, 24 } },
                { "编辑框_源数据库", "QLineEdit", QString(), { 80, 5, 712, 32 } },
                { "按钮_选择", "QPushButton", QStringLiteral("选择"), { 797, 5, 56, 32 } },
                { "标签3", "QLabel", QStringLiteral("源数据库访问密码"), { 56, 48, 112, 32 } },
                { "编辑框_源数据库密码", "QLineEdit", QString(), { 176, 48, 296, 32 } },
                { "标签4", "QLabel", QStringLiteral("（如果有密码，请填此项。如无密码，请留空）"),
                    { 480, 48, 344, 32 } },
                { "进度条1", "QProgressBar", QString(), { 8, 93, 848, 16 } },
                { "进度条2", "QProgressBar", QString(), { 8, 116, 848, 16 } },
                { "标签2", "QLabel",
                    QStringLiteral(
                        "提示：源数据库只能是以前备份的或符合本软件要求的MDB文件。导入恢复时会清空本软件中原有"
                        "数据，请谨慎操作！"),
                    { 16, 132, 840, 24 } },
                { "标签_过程提示", "QLabel", QString(), { 32, 176, 328, 32 } },
                { "按钮_执行导入", "QPushButton", QStringLiteral("执行导入"), { 376, 168, 88, 40 } },
                { "按钮_取消导入", "QPushButton", QStringLiteral("取消导入"), { 520, 168, 88, 40 } },
            };
            for (const auto& c : controls) {
                QWidget* widget = child(w, c.name);
                QVERIFY2(widget, c.name);
                QVERIFY2(widget->inherits(c.kind), c.name);
                QCOMPARE(widget->geometry(), c.geometry);
                if (auto* label = qobject_cast<QLabel*>(widget))
                    QCOMPARE(label->text(), c.caption);
                else if (auto* button = qobject_cast<QPushButton*>(widget))
                    QCOMPARE(button->text(), c.caption);
                else if (auto* box = qobject_cast<QLineEdit*>(widget))
                    QCOMPARE(box->text(), c.caption);
            }
            // 标签4 must be drawn in magenta and the warning 标签2 in red, centred horizontally.
            QCOMPARE(child<QLabel>(w, "标签4")->palette().color(QPalette::WindowText), QColor(0xFF, 0x00, 0xFF));
            QCOMPARE(child<QLabel>(w, "标签2")->palette().color(QPalette::WindowText), QColor(0xFF, 0x00, 0x00));
            QVERIFY(child<QLabel>(w, "标签2")->alignment() & Qt::AlignHCenter);
            QCOMPARE(child<QProgressBar>(w, "进度条1")->value(), 0);
            QCOMPARE(child<QProgressBar>(w, "进度条2")->value(), 0);

            auto* password = child<QLineEdit>(w, "编辑框_源数据库密码");
            QCOMPARE(password->echoMode(), QLineEdit::Password);
            // The style must report an asterisk as the password character for this box.
            QCOMPARE(password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, password), int(u'*'));
            QVERIFY(child<QLineEdit>(w, "编辑框_源数据库")->isReadOnly());

            // "选择" cancelled leaves the box as it was; "执行导入" without a source asks nothing.
            click(w, "按钮_选择");
            // No file is queued, so 选择 gets none back; only the offered filter is checked, and the
            // source stays empty.
            QCOMPARE(f.prompter.filters, QStringList({ QStringLiteral("MDB文件|*.mdb") }));
            QVERIFY(w->source().isEmpty());
            click(w, "按钮_执行导入");
            // The first message is the menu's own question. The second shows that 执行导入 with no
            // source complains before the import question is asked.
            QCOMPARE(f.prompter.shown, QStringList({ kRestoreQuestion, QStringLiteral("请先选择源数据库文件！") }));

            // No close box, and Esc does not close either: "取消导入" does.
            QTest::keyClick(w, Qt::Key_Escape);
            // Esc must not close the window, because the window may only be left through 取消导入.
            QVERIFY(w->isVisible());
            click(w, "按钮_取消导入");
            QVERIFY(!w->isVisible());
        });
        QVERIFY(opened);
        QCOMPARE(f.replaced.count(), 0);
    }

    // Two separate declines. No at the menu's question opens no window; no at the import question
    // keeps the window open with no step shown. Neither changes the store.
    void declinedQuestionsChangeNothing()
    {
        MaintenanceFixture f;
        QVERIFY(f.ready());
        fillSample(f.store());
        const Snapshot before = Snapshot::take(f.store(), true);
        const QString source = f.file(QStringLiteral("源.mdb"));
        QVERIFY(makeSource(source, QString(), QStringLiteral("源模板")));

        // No at the menu's question: no window.
        f.prompter.answers << false;
        QVERIFY(f.choose("模板数据恢复"));
        QCOMPARE(f.prompter.shown, QStringList({ kRestoreQuestion }));
        // Resets the prompter so the second half starts from fresh expectations.
        f.prompter.clear();

        // No at the import's question: the window stays, nothing is read or changed.
        f.prompter.files << source;
        f.prompter.answers << false;
        QVERIFY(inRestoreWindow(f, [&](RestoreWindow* w) {
            click(w, "按钮_选择");
            QCOMPARE(w->source(), source);
            click(w, "按钮_执行导入");
            QVERIFY(w->isVisible());
            QVERIFY(w->step().isEmpty());
        }));
        QCOMPARE(f.prompter.shown, QStringList({ kRestoreQuestion, kImportQuestion }));
        QVERIFY(Snapshot::take(f.store(), true) == before);
        QCOMPARE(f.replaced.count(), 0);
    }

    // A file written by StoreBackup::write is restored with the password box left empty. The
    // templates changed after the backup (one deleted, one added) are replaced by exactly the
    // backed-up set.
    void restoreOfOwnBackupWithEmptyPasswordBox()
    {
        MaintenanceFixture f;
        QVERIFY(f.ready());
        fillSample(f.store());
        const Snapshot original = Snapshot::take(f.store(), false);
        const QString backup = f.file(QStringLiteral("青简模板数据.mdb"));
        QVERIFY(StoreBackup::write(f.store(), backup).ok());
        // The templates change after the backup; the restore brings back the backed-up ones.
        QVERIFY(f.store().deleteTemplate(QStringLiteral("MB000001")).ok());
        TemplateRecord added = Samples::templateRecord(QStringLiteral("MB000009"));
        added.name = QStringLiteral("备份之后新加的");
        QVERIFY(f.store().addTemplate(added).ok());
        // Ensures the store really differs from the backup, so the final equality proves the
        // restore worked rather than that nothing changed.
        QVERIFY(!(Snapshot::take(f.store(), false) == original));

        f.prompter.files << backup;
        f.prompter.answers << true;
        QStringList steps;
        QVERIFY(inRestoreWindow(f, [&](RestoreWindow* w) {
            // Every step text the window shows is collected, so the full sequence can be compared
            // after the window closes.
            connect(w, &RestoreWindow::stepShown, [&steps](const QString& s) { steps << s; });
            click(w, "按钮_选择");
            QVERIFY(child<QLineEdit>(w, "编辑框_源数据库密码")->text().isEmpty());
            click(w, "按钮_执行导入");
            QCOMPARE(f.replaced.count(), 1);
            // The window stays open showing the last step, then "取消导入" closes it.
            QVERIFY(w->isVisible());
            QCOMPARE(w->step(), QStringLiteral("数据库压缩完毕......"));
            auto* tables = child<QProgressBar>(w, "进度条1");
            auto* rows = child<QProgressBar>(w, "进度条2");
            QCOMPARE(tables->maximum(), 6); // the five first tables and the barcodes'
            QCOMPARE(tables->value(), 6);
            // The row bar must end full, whatever its maximum.
            QCOMPARE(rows->value(), rows->maximum());
            click(w, "按钮_取消导入");
            QVERIFY(!w->isVisible());
        }));
        QCOMPARE(
            f.prompter.shown, QStringList({ kRestoreQuestion, kImportQuestion, QStringLiteral("数据导入完成！") }));
        QCOMPARE(steps,
            QStringList({ QStringLiteral("连接源数据库......"), QStringLiteral("正在清空目标数据库......"),
                QStringLiteral("正在从源数据库向目标数据库导入数据......"),
                QStringLiteral("正在对数据库进行优化压缩......"), QStringLiteral("数据库压缩完毕......") }));
        QVERIFY(f.store().isOpen());
        const Snapshot restored = Snapshot::take(f.store(), false);
        QVERIFY(restored.readable);
        QCOMPARE(restored.templates.size(), 3);
        QCOMPARE(restored.itemCount(), 12);
        QVERIFY(restored == original);
        // No compaction copy may remain in the data folder after the restore.
        QVERIFY(!QFileInfo::exists(f.file(QStringLiteral("data/tmp.mdb"))));
        QCOMPARE(f.replaced.count(), 1);
    }

    // One source has no password and the box is left empty; the other has a password containing a
    // space and a quote, typed into the box.
    void sourcesWithAndWithoutPassword_data()
    {
        QTest::addColumn<QString>("sourcePassword");
        QTest::newRow("source without a password, empty box") << QString();
        QTest::newRow("source with a password of its own, typed") << QStringLiteral("源库 密码'1");
    }
    void sourcesWithAndWithoutPassword()
    {
        QFETCH(QString, sourcePassword);
        MaintenanceFixture f;
        QVERIFY(f.ready());
        fillSample(f.store());
        const QString source = f.file(QStringLiteral("外来 数据.mdb"));
        QVERIFY(makeSource(source, sourcePassword, QStringLiteral("外来的模板")));

        f.prompter.files << source;
        f.prompter.answers << true;
        QVERIFY(inRestoreWindow(f, [&](RestoreWindow* w) {
            click(w, "按钮_选择");
            // Inserting an empty string leaves the box empty for the passwordless row.
            child<QLineEdit>(w, "编辑框_源数据库密码")->insert(sourcePassword);
            click(w, "按钮_执行导入");
        }));
        QCOMPARE(f.prompter.last(), QStringLiteral("数据导入完成！"));
        const Result<QList<TemplateListEntry>> list = f.store().listTemplates();
        QCOMPARE(list.value().size(), 1);
        QCOMPARE(list.value().first().id, QStringLiteral("MB000042"));
        QCOMPARE(list.value().first().name, QStringLiteral("外来的模板"));
        QCOMPARE(listedIds(f.store(), ItemKind::Qr, QStringLiteral("MB000042")),
            QStringList({ QStringLiteral("EW000042") }));
        // One row in two tables and none elsewhere shows that the sample's three templates were
        // cleared, not merged with the source.
        QCOMPARE(tableRows(AppPaths::database()), QList<qint64>({ 1, 0, 0, 0, 1, 0 }));
        QCOMPARE(f.replaced.count(), 1);
    }

    // Six failures. Each must show its own message after the two questions, leave a store equal to
    // the snapshot, and emit no databaseReplaced.
    void failuresLeaveTheTemplatesUntouched_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << QStringLiteral("wrong password") << kOpenFailed;
        QTest::newRow("not a database") << QStringLiteral("not a database") << kOpenFailed;
        QTest::newRow("missing file") << QStringLiteral("missing") << kOpenFailed;
        QTest::newRow("a table is missing")
            << QStringLiteral("no table")
            << QStringLiteral(
                   "源数据库不符合本软件要求（缺少所需的数据表或字段），无法导入！程序中原有的数据未作改动。");
        QTest::newRow("the template database itself") << QStringLiteral(
            "itself") << QStringLiteral("源数据库不能是本软件正在使用的模板数据库，请另选以前备份的MDB文件！");
        QTest::newRow("a row fails half way")
            << QStringLiteral("half way") << QStringLiteral("数据导入失败！程序中原有的模板数据已全部保留，未作改动。");
    }
    void failuresLeaveTheTemplatesUntouched()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        MaintenanceFixture f;
        QVERIFY(f.ready());
        fillSample(f.store());
        QString source = f.file(QStringLiteral("源.mdb"));
        QString typed;
        if (kind == QLatin1String("wrong password")) {
            QVERIFY(makeSource(source, QStringLiteral("对的密码"), QStringLiteral("源模板")));
            // The source is created under one password while another is typed.
            typed = QStringLiteral("错的密码");
        } else if (kind == QLatin1String("not a database")) {
            QFile text(source);
            QVERIFY(text.open(QIODevice::WriteOnly));
            // Plain text repeated into a file of a few kilobytes, which is not a database.
            text.write(QByteArray("这不是数据库。").repeated(500));
        } else if (kind == QLatin1String("no table")) {
            QVERIFY(makeSource(source, QString(), QStringLiteral("源模板")));
            // Dropping one table from an otherwise valid source makes it fail the schema check.
            QVERIFY(runSql(source, QStringLiteral("drop table 印章图片表"), QString()).ok());
        } else if (kind == QLatin1String("itself")) {
            // The live template database is chosen as its own source.
            source = AppPaths::database();
        } else if (kind == QLatin1String("half way")) {
            // Every table of the source has rows; the target refuses the pictures' rows, which
            // come after the templates, main texts and positioned texts were already copied.
            QVERIFY(StoreBackup::write(f.store(), source).ok());
            // The trigger lives in the target, so the failure comes while inserting rows, after
            // earlier tables were already cleared and filled. The snapshot comparison then shows
            // that this work was undone.
            QVERIFY(runSql(AppPaths::database(),
                QStringLiteral("create trigger 拒绝 before insert on 印章图片表 "
                               "begin select raise(abort, 'refused'); end"))
                        .ok());
        }
        // Taken after each case's setup, so only the import itself is compared.
        const Snapshot before = Snapshot::take(f.store(), true);
        QVERIFY(before.readable);

        f.prompter.files << source;
        f.prompter.answers << true;
        QVERIFY(inRestoreWindow(f, [&](RestoreWindow* w) {
            click(w, "按钮_选择");
            child<QLineEdit>(w, "编辑框_源数据库密码")->insert(typed);
            click(w, "按钮_执行导入");
            // Rolled back: the window shows no half-done work and can be used again.
            QVERIFY(w->isVisible());
            QVERIFY(w->step().isEmpty());
            QCOMPARE(child<QProgressBar>(w, "进度条1")->value(), 0);
            // 执行导入 must be enabled again after the rollback.
            QVERIFY(child<QPushButton>(w, "按钮_执行导入")->isEnabled());
        }));
        QCOMPARE(f.prompter.shown, QStringList({ kRestoreQuestion, kImportQuestion, message }));
        QVERIFY(Snapshot::take(f.store(), true) == before);
        QCOMPARE(f.replaced.count(), 0);
    }
};

MOJIAN_TEST(TestRestoreWindow)
#include "tst_RestoreWindow.moc"
