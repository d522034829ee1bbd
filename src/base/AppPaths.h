#pragma once

#include <QString>

// The program folder and the fixed files below it. Every path the program uses
// below its own folder is formed here; the folder defaults to the executable's.
//
// An installed copy (a package under /opt) cannot write beside its executable: then the
// writable parts (data/, ini/, tmp/, log.txt) live in the user's data folder with the same
// layout, and the read-only parts (help.txt, backgrounds/, the shipped database and example
// list) are read from the installation. A portable copy keeps everything in one folder.
class AppPaths {
public:
    // Where the two kinds of files lie for one executable folder.
    struct Folders {
        QString installation; // read-only parts
        QString data;         // writable parts; the same folder when the installation is writable
    };

    // The program folder (writable parts), without a trailing separator.
    static QString programFolder();
    // The folder of the read-only parts, without a trailing separator.
    static QString installFolder();
    // Points the program at another folder for both kinds (tests, tools, --program-folder).
    static void setProgramFolder(const QString& folder);

    // The choice for an executable folder: itself when the user may write there, else the user's data folder.
    static Folders foldersFor(const QString& executableFolder);
    // The user's own data folder (~/.local/share/mojian), shared by the window program and the batch command.
    static QString userDataFolder();
    // Whether the current user may create files in the folder. Root may write anywhere, so
    // the folder's own mode bits are asked first; a trial file then catches read-only mounts.
    static bool isWritableFolder(const QString& folder);
    // On first start in the user's data folder: lays out data/, ini/, tmp/ and copies the shipped
    // database and example list there, never over an existing file. Nothing to do for one folder.
    // Returns false with a Chinese message when a copy fails.
    static bool prepareProgramFolder(QString* error = nullptr);
    static bool prepareProgramFolder(const Folders& folders, QString* error = nullptr);

    static QString database();      // data/mb.mdb
    static QString compactCopy();   // data/tmp.mdb
    static QString configFile();    // ini/sys.ini
    static QString tmpFolder();     // tmp/ (with trailing separator)
    static QString qrScratch();     // tmp/tmp.bmp
    static QString logFile();       // log.txt
    static QString helpFile();      // help.txt (installation)
    static QString exampleList();   // 示例名单.xlsx (program folder, copied there on first start)

    // The folder plus a relative text such as "\\data\\mb.mdb" (either separator).
    static QString resolve(const QString& relative);

    // A file the user chose, as a template keeps it: relative to the program folder ("/"
    // separators) when it lies inside it, so that the program folder can move with its
    // pictures; any other path as given.
    static QString toStored(const QString& path);
    // A kept path as a full one: a relative path is taken below the program folder.
    static QString fromStored(const QString& stored);
    // The same below the installation folder (read-only parts such as "\\backgrounds\\...").
    static QString resolveInstalled(const QString& relative);
};
