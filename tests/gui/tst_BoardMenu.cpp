/*
 * Drives the design board's context menu and shortcut keys on a template holding a positioned text
 * and one QR code, checking the stored rows after each action and after its undo. The nested
 * Fixture builds the template, adds the code at (180, 20) mm, opens the main window and switches
 * to the preview board. Each test must check `made` first, because the constructor stops at the
 * first failed step. rows() reads items back through the editing groups, so snapshots match what
 * the editor sees, and action() follows a slash-separated path through submenus.
 */
#include "MainFixture.h"
#include "TestRegistry.h"
#include "editing/BoardMenu.h"
#include "editing/ItemGroup.h"
#include "editing/TemplateEditing.h"
#include "editing/UndoStacks.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QUndoStack>

// The board's menu and its keys: each action is one undo step, and undoing it puts the stored
// rows back exactly.
class TestBoardMenu : public QObject {
    Q_OBJECT

    struct Fixture : MainFixture {
        QString templateId;
        QString qrId;
        // True only when the template, the QR code and the window all came up; left false by any
        // early return.
        bool made = false;
        Fixture()
        {
            templateId = addTemplate(); // positioned text 姓名 at (30, 30)
            if (templateId.isEmpty())
                return;
            // Runs only with a template id, since the code must belong to an existing template.
            qrId = addQr(templateId);
            made = !qrId.isEmpty() && open();
            if (!made)
                return;
            selectRow(0);
            click(QStringLiteral("超级按钮_预览"));
        }
        // Returns the new code's id, or an empty string when the store refuses it, which the
        // constructor treats as failure.
        QString addQr(const QString& owner)
        {
            QrItem qr;
            qr.id = store.newItemId(ItemKind::Qr, owner).value();
            qr.templateId = owner;
            qr.name = QStringLiteral("编号码");
            qr.content = QStringLiteral("NO-1");
            qr.x = 180;
            qr.y = 20;
            // A 30 mm square, which the alignment rows rely on for their expected positions.
            qr.displaySize = 30;
            qr.pixelSize = 200;
            return store.addItem(qr).ok() ? qr.id : QString();
        }
        // Every stored row of the template's items, in the lists' order.
        QList<ItemRecord> rows(const QString& owner)
        {
            QList<ItemRecord> all;
            // This fixed kind order decides the order of the returned list, so snapshots compared
            // with == must be taken the same way.
            for (ItemKind kind : { ItemKind::MainText, ItemKind::PositionedText, ItemKind::Picture, ItemKind::Qr }) {
                const QList<ItemListRow> listed = store.listItems(kind, owner).value();
                for (const ItemListRow& row : listed)
                    all << controllers->editing()->group(kind)->item(row.id).value();
            }
            return all;
        }
        QList<QrItem> qrCodes(const QString& owner)
        {
            QList<QrItem> qr;
            for (const ItemRecord& r : rows(owner))
                if (ItemRecords::kind(r) == ItemKind::Qr)
                    qr << std::get<QrItem>(r);
            return qr;
        }
        // Looked up on every call, so it follows whichever stack is active at that moment.
        QUndoStack* undo() const { return controllers->editing()->undoStacks()->active(); }
        BoardMenu* menu() const { return controllers->boardMenu(); }
        // Converts millimetres on the page to board pixels, rounded to whole pixels.
        QPoint at(double xMm, double yMm) const { return board()->toBoard(QPointF(xMm, yMm)).toPoint(); }
    };

    // Matches the first action whose text equals each path segment and returns nullptr when a
    // segment is not found at its level.
    static QAction* action(QMenu* menu, const QString& path)
    {
        const QStringList parts = path.split(QLatin1Char('/'));
        for (QAction* a : menu->actions()) {
            if (a->text() != parts.first())
                continue;
            return parts.size() == 1 ? a : action(a->menu(), parts.mid(1).join(QLatin1Char('/')));
        }
        return nullptr;
    }

private Q_SLOTS:
    // A right click opens the menu of the item under the pointer; Esc closes only the menu.
    void aRightClickOpensTheItemsMenu()
    {
        Fixture f;
        QVERIFY(f.made);
        QStringList texts;
        QStringList keys;
        // Queued so it runs once the popup is showing; it records the entries and closes the menu
        // with Esc so the event sent below can return.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            // Separators are skipped, so both lists hold entries only and stay index-aligned.
            for (QAction* a : menu->actions())
                if (!a->isSeparator()) {
                    texts << a->text();
                    keys << a->shortcut().toString();
                }
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        // (195, 35) mm lies inside the code, which spans 180..210 × 20..50.
        QContextMenuEvent event(QContextMenuEvent::Mouse, f.at(195, 35), f.board()->mapToGlobal(f.at(195, 35)));
        QApplication::sendEvent(f.board(), &event);
        QCOMPARE(texts,
            (QStringList { QStringLiteral("编辑属性"), QStringLiteral("新建"), QStringLiteral("复制"),
                QStringLiteral("粘贴"), QStringLiteral("复制一份"), QStringLiteral("删除"), QStringLiteral("置于顶层"),
                QStringLiteral("置于底层"), QStringLiteral("对齐到页面"), QStringLiteral("对齐到选中项"),
                QStringLiteral("水平等距分布"), QStringLiteral("垂直等距分布"), QStringLiteral("锁定位置") }));
        // One entry per text above; an empty string means the entry has no shortcut.
        QCOMPARE(keys,
            (QStringList { QString(), QString(), QStringLiteral("Ctrl+C"), QStringLiteral("Ctrl+V"),
                QStringLiteral("Ctrl+D"), QStringLiteral("Del"), QString(), QString(), QString(), QString(), QString(),
                QString(), QString() }));
        // The right click also selected the code, and Esc closed nothing but the menu: the window
        // stays and no prompt appeared.
        QVERIFY(f.board()->selection() && f.board()->selection()->id == f.qrId);
        QVERIFY(f.window->isVisible());
        QVERIFY(f.prompter.shown.isEmpty());
    }

    void eachActionIsOneUndoStep_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QList<QPoint>>("places"); // every QR code's (横坐标, 纵坐标) after the action
        // The page is 238 × 170 mm, the code 30 mm square at (180, 20).
        QTest::newRow("left") << QStringLiteral("对齐到页面/左对齐") << QList<QPoint> { { 0, 20 } };
        // Centred on the 238 mm page: (238 − 30) / 2 = 104.
        QTest::newRow("centre") << QStringLiteral("对齐到页面/水平居中") << QList<QPoint> { { 104, 20 } };
        // 238 − 30 = 208, so the right edge meets the page's.
        QTest::newRow("right") << QStringLiteral("对齐到页面/右对齐") << QList<QPoint> { { 208, 20 } };
        QTest::newRow("top") << QStringLiteral("对齐到页面/顶端对齐") << QList<QPoint> { { 180, 0 } };
        // (170 − 30) / 2 = 70.
        QTest::newRow("middle") << QStringLiteral("对齐到页面/垂直居中") << QList<QPoint> { { 180, 70 } };
        // 170 − 30 = 140.
        QTest::newRow("bottom") << QStringLiteral("对齐到页面/底端对齐") << QList<QPoint> { { 180, 140 } };
        // The copy sits 5 mm right of and below the original.
        QTest::newRow("duplicate") << QStringLiteral("复制一份") << QList<QPoint> { { 180, 20 }, { 185, 25 } };
        // The confirmation is answered yes by the test, so no code remains.
        QTest::newRow("delete") << QStringLiteral("删除") << QList<QPoint> {};
        QTest::newRow("to the back") << QStringLiteral("置于底层") << QList<QPoint> { { 180, 20 } };
        QTest::newRow("lock") << QStringLiteral("锁定位置") << QList<QPoint> { { 180, 20 } };
    }
    void eachActionIsOneUndoStep()
    {
        QFETCH(QString, path);
        QFETCH(QList<QPoint>, places);
        Fixture f;
        QVERIFY(f.made);
        const QList<ItemRecord> before = f.rows(f.templateId);
        const int steps = f.undo()->count();
        // Taken at a point inside the code, so the menu acts on it.
        std::unique_ptr<QMenu> menu = f.menu()->menuAt(QPointF(195, 35));
        QAction* a = action(menu.get(), path);
        QVERIFY(a && a->isEnabled());
        // Queued for the delete confirmation; the other actions leave it unused.
        f.prompter.answers << true;
        a->trigger();
        QList<QPoint> now;
        for (const QrItem& qr : f.qrCodes(f.templateId))
            now << QPoint(qr.x, qr.y);
        QCOMPARE(now, places);
        // Exactly one step per action, whatever it changed.
        QCOMPARE(f.undo()->count(), steps + 1);
        if (path == QStringLiteral("删除"))
            QCOMPARE(f.prompter.shown, QStringList { QStringLiteral("确定要删除二维码“编号码”么？") });
        f.undo()->undo();
        // The undo must restore every field of every row, not only the code's position.
        QCOMPARE(f.rows(f.templateId), before);
        f.undo()->redo();
        // Redo brings back the action's result, counted by codes.
        QCOMPARE(f.qrCodes(f.templateId).size(), places.size());
    }

    // Ctrl+C on one template, Ctrl+V on another: the copy lands where it stood; on its own
    // template it lands 5 mm beside the original, at the pointer when pasted from the menu.
    void copyAndPasteBetweenTemplates()
    {
        Fixture f;
        QVERIFY(f.made);
        const QString other = f.storeTemplate(QStringLiteral("第二张"));
        QVERIFY(!other.isEmpty());
        // Lets the editing side see the template stored directly above.
        f.controllers->editing()->refresh();
        QTest::mouseClick(f.board(), Qt::LeftButton, {}, f.at(195, 35));
        QTest::keyClick(f.board(), Qt::Key_C, Qt::ControlModifier);
        // Pasting on the same template offsets the copy by 5 mm: (185, 25).
        QTest::keyClick(f.board(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.qrCodes(f.templateId).size(), 2);
        QCOMPARE(QPoint(f.qrCodes(f.templateId).at(1).x, f.qrCodes(f.templateId).at(1).y), QPoint(185, 25));
        // From the menu the paste goes to the pointer's place, (100, 100) mm.
        std::unique_ptr<QMenu> menu = f.menu()->menuAt(QPointF(100, 100));
        action(menu.get(), QStringLiteral("粘贴"))->trigger();
        QCOMPARE(QPoint(f.qrCodes(f.templateId).at(2).x, f.qrCodes(f.templateId).at(2).y), QPoint(100, 100));

        // Row 1 is the second template.
        f.selectRow(1); // 第二张
        QCOMPARE(f.controllers->editing()->currentTemplateId(), other);
        f.click(QStringLiteral("超级按钮_预览"));
        const QList<ItemRecord> empty = f.rows(other);
        // Focus goes back to the board so Ctrl+V reaches it after the button click.
        f.board()->setFocus();
        QTest::keyClick(f.board(), Qt::Key_V, Qt::ControlModifier);
        const QList<QrItem> pasted = f.qrCodes(other);
        QCOMPARE(pasted.size(), 1);
        QCOMPARE(pasted[0].templateId, other);
        // On another template the copy keeps the original's place and content.
        QCOMPARE(QPoint(pasted[0].x, pasted[0].y), QPoint(180, 20));
        QCOMPARE(pasted[0].content, QStringLiteral("NO-1"));
        // The single step on this template's active stack is the paste.
        QCOMPARE(f.undo()->count(), 1);
        f.undo()->undo();
        QCOMPARE(f.rows(other), empty);
        // Delete on the board asks as the group's button does, naming the item.
        f.selectRow(0);
        f.click(QStringLiteral("超级按钮_预览"));
        QTest::mouseClick(f.board(), Qt::LeftButton, {}, f.at(195, 35));
        // No answer is queued after clearing, and the three codes remain.
        f.prompter.clear();
        QTest::keyClick(f.board(), Qt::Key_Delete);
        QCOMPARE(f.prompter.shown, QStringList { QStringLiteral("确定要删除二维码“编号码”么？") });
        QCOMPARE(f.qrCodes(f.templateId).size(), 3);
    }
};

MOJIAN_TEST(TestBoardMenu)
#include "tst_BoardMenu.moc"
