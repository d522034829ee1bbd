/*
 * Installs Chinese translations once, then checks three Chinese-facing parts: QtPrompter's message
 * boxes, ChineseFileColumns over QFileSystemModel, and QtPrompter's file dialogs. The message box
 * and file dialog calls block until the dialog closes, so each test first registers a handler with
 * onNextMessageBox or onNextFileDialog, then makes the call. The file dialog test calls the same
 * QtPrompter three times in a row, because each call's starting folder depends on the file chosen
 * by an earlier call.
 */
#include "DialogDriver.h"
#include "TempProgramFolder.h"
#include "TestRegistry.h"
#include "widgets/ChineseFileColumns.h"
#include "widgets/ChineseTranslations.h"
#include "widgets/Prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <functional>

// Qt's own texts and the program's message boxes speak Chinese, whatever the machine's locale.
class TestChineseTexts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // In QtTest a failing initTestCase skips every other slot, so no row runs against untranslated
    // Qt texts.
    void initTestCase() { QVERIFY(ChineseTranslations::install()); }

    // `kind` picks which prompter call is made, `buttons` is the set of labels the box must show,
    // `press` is the label clicked, and `answer` is the call's expected return.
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
        // Save rows store the SaveChoice enum cast to int, so they do not depend on the enum's
        // numeric values.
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
        // Registered before the call, because the call opens a modal box and returns only after
        // `press` has been clicked.
        onNextMessageBox(&shown, press);
        const QString text = QStringLiteral("当前修改尚未保存，是否保存？");
        // Starts at 1 so the "message" kind, which assigns nothing, still compares equal to its
        // row's answer.
        int result = 1;
        if (kind == QLatin1String("message"))
            prompter.message(nullptr, text);
        else if (kind == QLatin1String("yesNo"))
            result = prompter.askYesNo(nullptr, text);
        else if (kind == QLatin1String("okCancel"))
            result = prompter.askOkCancel(nullptr, text);
        else
            result = int(prompter.askSave(nullptr, text));
        // The row's labels are sorted before comparing, so `shown` must also come out in QString
        // order for the check to pass.
        QStringList expected = buttons;
        std::sort(expected.begin(), expected.end());
        QCOMPARE(shown, expected);
        QCOMPARE(result, answer);
    }

    // Qt's file dialog in Chinese; it opens in the program folder, then where the last file of
    // its kind was chosen.
    void fileSizesInChinese_data()
    {
        // Below 1024 the size is written in whole 字节. From 1024 up it is written with one decimal
        // and a KB, MB or GB unit, each 1024 times the last.
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << qint64(0) << QStringLiteral("0 字节");
        QTest::newRow("under a KB") << qint64(1023) << QStringLiteral("1023 字节");
        QTest::newRow("one KB") << qint64(1024) << QStringLiteral("1.0 KB");
        QTest::newRow("megabytes") << qint64(5) * 1024 * 1024 << QStringLiteral("5.0 MB");
        // 3 GiB plus 300 MiB is 3 + 300/1024 = 3.29296875 GiB, which is shown with one decimal as
        // "3.3 GB".
        QTest::newRow("gigabytes") << qint64(3) * 1024 * 1024 * 1024 + qint64(300) * 1024 * 1024 << QStringLiteral("3.3 GB");
    }
    void fileSizesInChinese()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, shown);
        QCOMPARE(ChineseFileColumns::size(bytes), shown);
    }

    // The file dialogs' list, as the program's dialogs show it: sizes, types and dates written as
    // the rest of the program writes them, over Qt's own file model.
    void fileListColumnsInChinese()
    {
        // QTemporaryDir removes the folder and its contents when it goes out of scope, so the test
        // leaves no files behind.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("backgrounds")));
        QFile sample(dir.filePath(QStringLiteral("样张.jpg")));
        // 2560 bytes is 2.5 × 1024, which produces the "2.5 KB" expected for the file row below.
        QVERIFY(sample.open(QIODevice::WriteOnly) && sample.write(QByteArray(2560, 'x')) == 2560);
        sample.close();
        QFileSystemModel files;
        ChineseFileColumns columns;
        columns.setSourceModel(&files);
        // setRootPath returns the root's index in the source model, and mapFromSource turns it
        // into the proxy's index that the column checks use.
        const QModelIndex root = columns.mapFromSource(files.setRootPath(dir.path()));
        // QFileSystemModel fills its rows in the background, so the test waits up to ten seconds
        // for both entries, the folder and the file.
        QTRY_COMPARE_WITH_TIMEOUT(columns.rowCount(root), 2, 10000);
        QStringList headers;
        for (int c = 0; c < 4; ++c)
            headers << columns.headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList { QStringLiteral("名称"), QStringLiteral("大小"), QStringLiteral("类型"), QStringLiteral("修改日期") }));
        static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}$"));
        QStringList folderRow, fileRow;
        for (int r = 0; r < columns.rowCount(root); ++r) {
            QStringList cells;
            for (int c = 0; c < 4; ++c)
                cells << columns.index(r, c, root).data().toString();
            (cells.first() == QStringLiteral("backgrounds") ? folderRow : fileRow) = cells;
        }
        // mid(1, 2) takes the size and type cells. A folder has an empty size and the folder type
        // text.
        QCOMPARE(folderRow.mid(1, 2), (QStringList { QString(), QStringLiteral("文件夹") }));
        QCOMPARE(fileRow.mid(0, 3), (QStringList { QStringLiteral("样张.jpg"), QStringLiteral("2.5 KB"), QStringLiteral("jpg 文件") }));
        // On failure the file row's cells are printed, joined by '|', to show what was produced.
        QVERIFY2(date.match(fileRow.value(3)).hasMatch() && date.match(folderRow.value(3)).hasMatch(),
            qPrintable(fileRow.join(QLatin1Char('|'))));
    }

    void fileDialogsSpeakChineseAndRememberTheFolder()
    {
        // folder.path() is the folder the first dialog is expected to open in, and folder.file()
        // builds paths inside it.
        TempProgramFolder folder;
        QVERIFY(QDir().mkpath(folder.file(QStringLiteral("backgrounds"))));
        const QString picture = folder.file(QStringLiteral("backgrounds/证书.jpg"));
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QtPrompter prompter;
        // The filter alternates label and pattern, separated by '|'.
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
        // With the handler's flag set to true, openFile returns the selected picture. The fourth
        // argument, "jpg", is the kind under which the chosen folder is remembered.
        QCOMPARE(prompter.openFile(nullptr, QStringLiteral("选择图片"), filter, QStringLiteral("jpg")), picture);
        QCOMPARE(labels,
            (QStringList { QStringLiteral("查找范围："), QStringLiteral("文件名称(&N)："), QStringLiteral("文件类型：") }));
        QCOMPARE(startedIn, folder.path());

        // With the flag set to false the call returns empty. This second "jpg" call opens in
        // backgrounds, where the first call's picture was chosen.
        onNextFileDialog([&](QFileDialog* d) { startedIn = d->directory().absolutePath(); }, false);
        QVERIFY(prompter.openFile(nullptr, QStringLiteral("选择图片"), filter, QStringLiteral("jpg")).isEmpty());
        QCOMPARE(startedIn, folder.file(QStringLiteral("backgrounds")));
        // Another kind of file still starts in the program folder.
        onNextFileDialog([&](QFileDialog* d) { startedIn = d->directory().absolutePath(); }, false);
        // This call passes an empty kind and a different filter, so nothing remembered for "jpg"
        // applies to it.
        prompter.openFile(nullptr, QStringLiteral("选择EXCEL"), QStringLiteral("EXCEL表格文件(*.xls;*.xlsx)|*.xls;*.xlsx"),
            QString());
        QCOMPARE(startedIn, folder.path());
    }
};

MOJIAN_TEST(TestChineseTexts)
#include "tst_ChineseTexts.moc"
