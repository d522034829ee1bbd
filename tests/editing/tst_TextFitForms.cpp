/*
 * Runs the text forms by themselves, with no window or store: an item goes in through setItem, the
 * widgets are inspected, and form.item() reads the edited values back. A shared template finds the
 * mode combo and the two number boxes by an object-name prefix that differs per form. It then runs
 * the same stored, shrinking and wrapping cases against both forms. PositionedTextForm also gets a
 * round trip of its height box.
 */
#include "TestRegistry.h"
#include "editing/MainTextForm.h"
#include "editing/PositionedTextForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

// The fitting settings in both text forms: shown as stored, typed back, and each number open
// only under the choice it belongs to.
class TestTextFitForms : public QObject {
    Q_OBJECT

    template <class Form, class Item> void roundTrip(const QString& prefix)
    {
        Form form;
        // Form is a dependent type, so the member template call needs the template keyword.
        auto* mode = form.template findChild<QComboBox*>(QStringLiteral("组合框_") + prefix + QStringLiteral("超出宽度时"));
        auto* minimum = form.template findChild<QLineEdit*>(QStringLiteral("编辑框_") + prefix + QStringLiteral("最小字号"));
        auto* lines = form.template findChild<QLineEdit*>(QStringLiteral("编辑框_") + prefix + QStringLiteral("最多行数"));
        // A wrong prefix leaves a null pointer, which fails here before any widget is used.
        QVERIFY(mode && minimum && lines);
        QCOMPARE(mode->count(), 2);
        QCOMPARE(mode->itemText(0), QStringLiteral("换行"));
        QCOMPARE(mode->itemText(1), QStringLiteral("缩小字号"));

        // An item of the first version: nothing stored, 换行 shown, nothing written back.
        Item old;
        old.id = QStringLiteral("X1");
        form.setItem(old);
        QCOMPARE(mode->currentText(), QStringLiteral("换行"));
        QVERIFY(minimum->text().isEmpty() && lines->text().isEmpty());
        // An item with nothing stored shows 换行 with both boxes empty, yet item() keeps the
        // overflow empty instead of writing 换行.
        QVERIFY(!minimum->isEnabled() && lines->isEnabled());
        QCOMPARE(form.item().overflow, QString());

        // Copying the first item keeps its id X1 while only the fitting fields change.
        Item shrinking = old;
        shrinking.overflow = QStringLiteral("缩小字号");
        shrinking.minFontSize = 9.5;
        form.setItem(shrinking);
        QCOMPARE(mode->currentText(), QStringLiteral("缩小字号"));
        QCOMPARE(minimum->text(), QStringLiteral("9.5"));
        QVERIFY(minimum->isEnabled() && !lines->isEnabled());
        QCOMPARE(form.item().overflow, QStringLiteral("缩小字号"));
        QCOMPARE(form.item().minFontSize, 9.5);

        mode->setCurrentIndex(0);
        // keyClicks types into the box as a user would, after switching the mode back to 换行, and
        // item() then reports 3 lines.
        QTest::keyClicks(lines, QStringLiteral("3"));
        const Item wrapped = form.item();
        QCOMPARE(wrapped.overflow, QStringLiteral("换行"));
        QCOMPARE(wrapped.maxLines, 3);
    }

private Q_SLOTS:
    void positionedTextForm()
    {
        roundTrip<PositionedTextForm, PositionedTextItem>(QStringLiteral("其他文本"));
        PositionedTextForm form;
        PositionedTextItem item;
        item.vertical = true;
        item.height = 42.5;
        form.setItem(item);
        auto* height = form.findChild<QLineEdit*>(QStringLiteral("编辑框_其他文本高度"));
        QVERIFY(height);
        QCOMPARE(height->text(), QStringLiteral("42.5"));
        height->setText(QStringLiteral("60"));
        QCOMPARE(form.item().height, 60.0);
        // A default item clears the box rather than leaving the typed 60 in place.
        form.setItem(PositionedTextItem());
        QVERIFY(height->text().isEmpty());
    }
    void mainTextForm() { roundTrip<MainTextForm, MainTextItem>(QStringLiteral("主体项目")); }
};

MOJIAN_TEST(TestTextFitForms)
#include "tst_TextFitForms.moc"
