#pragma once

#include <QString>

// The program folder and the fixed files below it. Every path the program uses
// below its own folder is formed here; the folder defaults to the executable's.
class AppPaths {
public:
    // The program folder, without a trailing separator.
    static QString programFolder();
    // Points the program at another folder (tests, tools, --program-folder).
    static void setProgramFolder(const QString& folder);

    static QString database();      // data/mb.mdb
    static QString compactCopy();   // data/tmp.mdb
    static QString configFile();    // ini/sys.ini
    static QString tmpFolder();     // tmp/ (with trailing separator)
    static QString qrScratch();     // tmp/tmp.bmp
    static QString logFile();       // log.txt
    static QString helpFile();      // help.txt

    // The folder plus a relative text such as "\\data\\mb.mdb" (either separator).
    static QString resolve(const QString& relative);

    // A file the user chose, as a template keeps it: relative to the program folder ("/"
    // separators) when it lies inside it, so that the program folder can move with its
    // pictures; any other path as given.
    static QString toStored(const QString& path);
    // A kept path as a full one: a relative path is taken below the program folder.
    static QString fromStored(const QString& stored);
};
