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
};
