/*
 * Tests the program's base layer inside a throw-away program folder. It checks where AppPaths puts
 * each file and how chosen pictures are stored relative to that folder. It checks how Config
 * writes and reads the preview colour in the ini file, and what happens when that file is a pipe,
 * a device, a folder or too large. It also checks that image libraries' messages end up in the log
 * instead of on file descriptor 2, and how Log formats its lines. Each test makes its own
 * TempProgramFolder, and AppPaths then reports it as the program folder, as the first test checks.
 */
#include "TempProgramFolder.h"
#include "TestRegistry.h"
#include "base/AppPaths.h"
#include "base/IniFile.h"
#include "base/LibraryMessages.h"
#include "base/Log.h"
#include "layout/Picture.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <sys/stat.h>

class TestAppCore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pathsLieBelowTheProgramFolder()
    {
        TempProgramFolder folder;
        // The folder name holds a space and non-ASCII characters, so every comparison below also
        // shows that neither is lost or escaped.
        QVERIFY(folder.path().contains(QStringLiteral("程序 目录")));
        QCOMPARE(AppPaths::programFolder(), folder.path());
        QCOMPARE(AppPaths::database(), folder.path() + QStringLiteral("/data/mb.mdb"));
        QCOMPARE(AppPaths::compactCopy(), folder.path() + QStringLiteral("/data/tmp.mdb"));
        QCOMPARE(AppPaths::configFile(), folder.path() + QStringLiteral("/ini/sys.ini"));
        QCOMPARE(AppPaths::qrScratch(), folder.path() + QStringLiteral("/tmp/tmp.bmp"));
        QCOMPARE(AppPaths::logFile(), folder.path() + QStringLiteral("/log.txt"));
        QCOMPARE(AppPaths::helpFile(), folder.path() + QStringLiteral("/help.txt"));
        // A trailing slash given to setProgramFolder is dropped, so the folder compares equal to
        // the form without it.
        AppPaths::setProgramFolder(folder.path() + QStringLiteral("/"));
        QCOMPARE(AppPaths::programFolder(), folder.path());
    }

    // Files the user picks inside the program folder are kept relative to it, so that a copied
    // or moved folder still finds them; everything else is kept as chosen.
    void picturesInsideTheProgramFolderAreKeptRelative_data()
    {
        // Each "@" in both columns is replaced by the temporary folder's path before use, so the
        // rows stay valid wherever that folder is made.
        QTest::addColumn<QString>("chosen"); // "@" stands for the program folder
        QTest::addColumn<QString>("stored");
        QTest::newRow("inside") << "@/backgrounds/荣誉证书.jpg" << "backgrounds/荣誉证书.jpg";
        // The chosen path is tidied before it is compared: "/tmp/.." cancels out and the double
        // slash collapses, so it lands inside the folder.
        QTest::newRow("inside, untidy") << "@/tmp/../backgrounds//a.png" << "backgrounds/a.png";
        // "@2" starts with the folder's path but is a different folder, so the match has to stop
        // at a path separator, not at any common start.
        QTest::newRow("a sibling with the same start") << "@2/a.jpg" << "@2/a.jpg";
        QTest::newRow("elsewhere") << "/srv/图片/章.png" << "/srv/图片/章.png";
        // An empty choice stays empty when stored and when resolved again.
        QTest::newRow("empty") << "" << "";
    }
    void picturesInsideTheProgramFolderAreKeptRelative()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, stored);
        TempProgramFolder folder;
        chosen.replace(QLatin1Char('@'), folder.path());
        stored.replace(QLatin1Char('@'), folder.path());
        QCOMPARE(AppPaths::toStored(chosen), stored);
        const QString full = AppPaths::fromStored(stored);
        // Stored paths that are empty or absolute come back unchanged; relative ones are joined
        // below the current program folder.
        QCOMPARE(full, stored.isEmpty() || stored.startsWith(QLatin1Char('/')) ? stored : folder.file(stored));
        // Moved elsewhere, the folder resolves the same relative path below its new place.
        if (!stored.startsWith(QLatin1Char('/')) && !stored.isEmpty()) {
            // The stored relative string stays the same; only the prefix that fromStored adds
            // follows the new folder.
            AppPaths::setProgramFolder(QStringLiteral("/mnt/副本"));
            QCOMPARE(AppPaths::fromStored(stored), QStringLiteral("/mnt/副本/") + stored);
        }
    }

    void colourIsStoredLiterally_data()
    {
        QTest::addColumn<quint32>("colour");
        QTest::addColumn<QString>("stored");
        // The number is written in decimal as it stands: 0x0000FF becomes 255 and 0xFF0000 becomes
        // 16711680, with no reordering of bytes.
        QTest::newRow("red") << quint32(0x0000FF) << QStringLiteral("255");
        QTest::newRow("blue") << quint32(0xFF0000) << QStringLiteral("16711680");
        QTest::newRow("black") << quint32(0) << QStringLiteral("0");
    }
    void colourIsStoredLiterally()
    {
        QFETCH(quint32, colour);
        QFETCH(QString, stored);
        TempProgramFolder folder;
        // A fresh folder has no ini file, so the first read yields no value rather than a default
        // colour.
        QVERIFY(!QFile::exists(AppPaths::configFile()));
        QVERIFY(!Config::previewBackground().has_value());
        QVERIFY(Config::setPreviewBackground(colour).ok());
        QFile f(AppPaths::configFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The whole file is compared: one section header and one key, each ending in CRLF, read as
        // UTF-8.
        QCOMPARE(QString::fromUtf8(f.readAll()), QStringLiteral("[程序配置]\r\nbgcolor=") + stored + QStringLiteral("\r\n"));
        // 12345 is none of the three colours of the rows, so a missing value cannot pass for any
        // of them.
        QCOMPARE(Config::previewBackground().value_or(12345), colour);
    }

    void iniWriteKeepsOtherLines()
    {
        TempProgramFolder folder;
        QFile f(AppPaths::configFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Another section comes before the program's own and an extra key follows bgcolor, so a
        // rewrite has to keep lines it does not own.
        f.write("[other]\r\nx=1\r\n[程序配置]\r\nbgcolor=7\r\nkeep=yes\r\n");
        f.close();
        // Reading the hand-written file first shows that bgcolor=7 is found inside the right
        // section.
        QCOMPARE(Config::previewBackground().value_or(0), quint32(7));
        QVERIFY(Config::setPreviewBackground(255).ok());
        QCOMPARE(IniFile::read(AppPaths::configFile(), QStringLiteral("other"), QStringLiteral("x")).value_or(QString()),
                 QStringLiteral("1"));
        QCOMPARE(IniFile::read(AppPaths::configFile(), QStringLiteral("程序配置"), QStringLiteral("keep")).value_or(QString()),
                 QStringLiteral("yes"));
        // The value read back is the rewritten one, after the other two keys were seen unchanged.
        QCOMPARE(Config::previewBackground().value_or(0), quint32(255));
    }

    // Whatever stands in the settings file's place, the program never waits on it nor reads
    // it without end: a pipe, a device, a folder, a file grown huge are named and left alone;
    // the defaults hold.
    void settingsThatAreNoFileAreNamedNotWaitedOn_data()
    {
        // kind chooses what is put in the ini file's place; said is the expected end of
        // IniFile::check's message, and it is empty where check should succeed.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said"); // after 设置文件“…/ini/sys.ini”
        QTest::newRow("a pipe") << QStringLiteral("fifo")
                                << QStringLiteral("不是普通文件（可能是管道、设备或文件夹），无法读取，已按默认设置运行。");
        QTest::newRow("a link to /dev/zero") << QStringLiteral("zero")
                                             << QStringLiteral("不是普通文件（可能是管道、设备或文件夹），无法读取，已按默认设置运行。");
        QTest::newRow("a folder") << QStringLiteral("folder")
                                  << QStringLiteral("不是普通文件（可能是管道、设备或文件夹），无法读取，已按默认设置运行。");
        QTest::newRow("over a megabyte") << QStringLiteral("huge")
                                         << QStringLiteral("过大（超过 1 MB），无法读取，已按默认设置运行。");
        // A missing file is the normal first start: check succeeds and the defaults hold without a
        // message.
        QTest::newRow("a file, missing") << QStringLiteral("missing") << QString();
    }
    void settingsThatAreNoFileAreNamedNotWaitedOn()
    {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        TempProgramFolder folder;
        const QString ini = AppPaths::configFile();
        const QByteArray native = QFile::encodeName(ini);
        // encodeName gives the path in the bytes the system calls expect, so the non-ASCII folder
        // name reaches mkfifo intact.
        if (kind == QStringLiteral("fifo"))
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        else if (kind == QStringLiteral("zero"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), ini));
        else if (kind == QStringLiteral("folder"))
            QVERIFY(QDir().mkpath(ini));
        else if (kind == QStringLiteral("huge")) {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[程序配置]\r\nbgcolor=7\r\n");
            // The file starts with a valid section and key, then is grown to 1 MiB plus one byte
            // (1048577), just past the limit. Its size alone must refuse it, even though its start
            // would read.
            QVERIFY(f.resize((1 << 20) + 1));
        }
        // A pipe would block here for ever on the old reading.
        QVERIFY(!Config::previewBackground().has_value());
        // check gives the reason, which the read above does not: the read only reports that there
        // is no value.
        const Status checked = IniFile::check(ini);
        if (said.isEmpty()) {
            QVERIFY(checked.ok());
            return;
        }
        // The expected message is the ini path in Chinese quotes, followed by the reason from the
        // row.
        QCOMPARE(checked.error(), QStringLiteral("设置文件“") + ini + QStringLiteral("”") + said);
        // Nor is it replaced by a write: what the user put there stays.
        QVERIFY(!Config::setPreviewBackground(1).ok());
        QVERIFY(QFileInfo(ini).isSymLink() || !QFileInfo(ini).isFile() || QFileInfo(ini).size() > (1 << 20));
    }

    void missingFolderIsAFailureNotACrash()
    {
        TempProgramFolder folder;
        // Without the ini folder the file cannot be created: the write has to report failure, and
        // reads stay empty.
        QVERIFY(QDir(folder.path() + QStringLiteral("/ini")).removeRecursively());
        QVERIFY(!Config::setPreviewBackground(1).ok());
        QVERIFY(!Config::previewBackground().has_value());
    }

    // What picture libraries print while a damaged picture is decoded goes to the program
    // folder's log, never to the terminal ahead of the program's own message about the picture:
    // libjpeg's warning through Qt's handler, and nothing of libpng, which prints past it, since
    // a cut PNG is found by its chunks before libpng is given it.
    void libraryLinesGoToTheLog()
    {
        TempProgramFolder folder;
        // Called before any picture in this test is decoded, so every library message below comes
        // after the capture is in place.
        LibraryMessages::capture();
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QByteArray jpeg, png;
        QBuffer jpegOut(&jpeg), pngOut(&png);
        QVERIFY(jpegOut.open(QIODevice::WriteOnly) && picture.save(&jpegOut, "JPG"));
        QVERIFY(pngOut.open(QIODevice::WriteOnly) && picture.save(&pngOut, "PNG"));
        // Half of each encoded picture is kept, so its header is whole but its image data is cut.
        jpeg.truncate(jpeg.size() / 2);
        png.truncate(png.size() / 2);

        // The terminal as the libraries see it: file descriptor 2.
        QTemporaryFile terminal;
        QVERIFY(terminal.open());
        // Buffered stderr is flushed before fd 2 is swapped, so nothing written earlier lands in
        // the file. It is flushed again before fd 2 is restored, so nothing written during the
        // decodes escapes it.
        std::fflush(stderr);
        // A duplicate of the real fd 2 is kept so that it can be put back after the decodes.
        const int saved = ::dup(2);
        QVERIFY(::dup2(terminal.handle(), 2) == 2);
        QBuffer jpegIn(&jpeg), pngIn(&png);
        jpegIn.open(QIODevice::ReadOnly);
        pngIn.open(QIODevice::ReadOnly);
        // Qt's own JPEG reader decodes the cut file; its result does not matter, only where its
        // warning goes.
        const QImage halfJpeg = QImageReader(&jpegIn, "jpeg").read();
        PictureFault fault = PictureFault::None;
        // Picture::decode is given the expected 200 × 100 size and reports through fault; a cut
        // PNG has to come back null, marked Damaged.
        const QImage halfPng = Picture::decode(&pngIn, QSize(200, 100), &fault);
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);

        Q_UNUSED(halfJpeg);
        QVERIFY(halfPng.isNull());
        QCOMPARE(fault, PictureFault::Damaged);
        // Nothing at all reached fd 2 while the two pictures were decoded.
        QCOMPARE(terminal.readAll(), QByteArray());
        QFile log(LibraryMessages::logFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray logged = log.readAll();
        // The log starts with the JPEG warning under Qt's category name; the whole log is printed
        // if it does not.
        QVERIFY2(logged.startsWith("qt.gui.imageio.jpeg: Corrupt JPEG data"), logged.constData());
    }

    void logLinesAreLabelNumberCrlf()
    {
        TempProgramFolder folder;
        Log& log = Log::instance();
        log.clear();
        // Each line is the label followed directly by the value. Doubles keep at most two decimals
        // with trailing zeros dropped: 12.5 stays 12.5 and 1.0 / 3.0 becomes 0.33.
        log.append(QStringLiteral("本机DPI："), 144);
        log.append(QStringLiteral("设定的内容行距："), 12.5);
        log.append(QStringLiteral("变化比例值："), 1.0 / 3.0);
        QCOMPARE(log.text(), QStringLiteral("本机DPI：144\r\n设定的内容行距：12.5\r\n变化比例值：0.33\r\n"));
        // writeFile puts the same text into log.txt, CRLF line ends included.
        QVERIFY(log.writeFile().ok());
        QFile f(AppPaths::logFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QCOMPARE(text, log.text());
        // The shared instance is cleared again, so a later test starts from an empty log.
        log.clear();
    }
};

MOJIAN_TEST(TestAppCore)
#include "tst_AppCore.moc"
