#include "DialogDriver.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"
#include "widgets/ChineseTranslations.h"
#include "widgets/Prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

// Qt's own texts and the program's message boxes speak Chinese, whatever the machine's locale.
class TestChineseTexts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(ChineseTranslations::install()); }

    void messageBoxesHaveChineseButtons_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("answer");
        // Buttons sorted as QString sorts them; `answer` is what the call returns.
        QTest::newRow("message") << "message" << QStringList { QStringLiteral("确定") } << "确定" << 1;
        QTest::newRow("yes / no, 是") << "yesNo" << QStringList { QStringLiteral("否"), QStringLiteral("是") }
                                      << "是" << 1;
        QTest::newRow("yes / no, 否") << "yesNo" << QStringList { QStringLiteral("否"), QStringLiteral("是") }
                                      << "否" << 0;
        QTest::newRow("ok / cancel, 确定") << "okCancel"
                                           << QStringList { QStringLiteral("取消"), QStringLiteral("确定") }
                                           << "确定" << 1;
        QTest::newRow("ok / cancel, 取消") << "okCancel"
                                           << QStringList { QStringLiteral("取消"), QStringLiteral("确定") }
                                           << "取消" << 0;
        const QStringList save { QStringLiteral("不保存"), QStringLiteral("保存"), QStringLiteral("取消") };
        QTest::newRow("save, 保存") << "save" << save << "保存" << int(Prompter::SaveChoice::Save);
        QTest::newRow("save, 不保存") << "save" << save << "不保存" << int(Prompter::SaveChoice::Discard);
        QTest::newRow("save, 取消") << "save" << save << "取消" << int(Prompter::SaveChoice::Cancel);
    }
    void messageBoxesHaveChineseButtons()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, buttons);
        QFETCH(QString, press);
        QFETCH(int, answer);
        QtPrompter prompter;
        QStringList shown;
        onNextMessageBox(&shown, press);
        const QString text = QStringLiteral("当前修改尚未保存，是否保存？");
        int result = 1;
        if (kind == QLatin1String("message"))
            prompter.message(nullptr, text);
        else if (kind == QLatin1String("yesNo"))
            result = prompter.askYesNo(nullptr, text);
        else if (kind == QLatin1String("okCancel"))
            result = prompter.askOkCancel(nullptr, text);
        else
            result = int(prompter.askSave(nullptr, text));
        QStringList expected = buttons;
        std::sort(expected.begin(), expected.end());
        QCOMPARE(shown, expected);
        QCOMPARE(result, answer);
    }

    // Qt's file dialog in Chinese; it opens in the program folder, then where the last file of
    // its kind was chosen.
    void fileDialogsSpeakChineseAndRememberTheFolder()
    {
        TempProgramFolder folder;
        QVERIFY(QDir().mkpath(folder.file(QStringLiteral("backgrounds"))));
        const QString picture = folder.file(QStringLiteral("backgrounds/证书.jpg"));
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QtPrompter prompter;
        const QString filter = QStringLiteral("JPG图片|*.jpg|所有文件|*.*");

        QStringList labels;
        QString startedIn;
        onNextFileDialog(
            [&](QFileDialog* d) {
                for (const char* name : { "lookInLabel", "fileNameLabel", "fileTypeLabel" })
                    labels << d->findChild<QLabel*>(QString::fromLatin1(name))->text();
                startedIn = d->directory().absolutePath();
                d->selectFile(picture);
            },
            true);
        QCOMPARE(prompter.openFile(nullptr, QStringLiteral("选择图片"), filter, QStringLiteral("jpg")), picture);
        QCOMPARE(labels,
            (QStringList { QStringLiteral("查找范围："), QStringLiteral("文件名称(&N)："), QStringLiteral("文件类型：") }));
        QCOMPARE(startedIn, folder.path());

        onNextFileDialog([&](QFileDialog* d) { startedIn = d->directory().absolutePath(); }, false);
        QVERIFY(prompter.openFile(nullptr, QStringLiteral("选择图片"), filter, QStringLiteral("jpg")).isEmpty());
        QCOMPARE(startedIn, folder.file(QStringLiteral("backgrounds")));
        // Another kind of file still starts in the program folder.
        onNextFileDialog([&](QFileDialog* d) { startedIn = d->directory().absolutePath(); }, false);
        prompter.openFile(nullptr, QStringLiteral("选择EXCEL"), QStringLiteral("EXCEL表格文件(*.xls;*.xlsx)|*.xls;*.xlsx"),
            QString());
        QCOMPARE(startedIn, folder.path());
    }
};

MOJIAN_TEST(TestChineseTexts)
#include "tst_ChineseTexts.moc"
