#pragma once

#include "base/Status.h"
#include "store/TemplateDescription.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

class TemplateStore;

// A template as one file, "名称.mjt": a zip archive holding template.json (TemplateDescription)
// and each stored picture as its own file under pictures/, the reference background included,
// and preview.png, a small picture of the certificate for the gallery (never read back as rows).
//
// A file to import is checked whole before anything is written: its archive, every entry's
// name and size (a zip bomb stops at the limits below, on the declared and on the inflated
// size), the description's version, tables, columns and values, and every picture, which must
// decode within the limits of a stored picture. A refused file changes nothing and its
// message says why; an accepted one is added in one transaction under new identifiers.
class TemplateFile {
public:
    static constexpr qint64 MaxDescriptionBytes = qint64(16) << 20;
    static constexpr qint64 MaxEntryBytes = qint64(256) << 20; // one picture, inflated
    static constexpr qint64 MaxTotalBytes = qint64(512) << 20; // the whole archive, inflated
    static constexpr qint64 RatioFreeSize = qint64(16) << 20; // below this any ratio is fine
    static constexpr qint64 MaxRatio = 200; // inflated : compressed, above RatioFreeSize
    static constexpr int MaxEntries = 10000;

    static QString suffix() { return QStringLiteral("mjt"); }
    // "名称.mjt", with the characters a file name cannot hold replaced by "_".
    static QString suggestedName(const QString& templateName);

    // Writes the template to `file` (replacing it); the file appears whole or not at all.
    static Status exportTo(TemplateStore& store, const QString& templateId, const QString& file);

    // Reads and checks a file completely; nothing is written.
    static Result<TemplateDescription::Package> read(const QString& file);

    // Imports a file as a new template named "（导入）" when the name is taken; returns its
    // identifier. A reference background that is not already at the path the file names is
    // placed under the program folder's backgrounds/导入/ (never over another file) before the
    // rows are added. `beforeCommit` is for tests that stop the process midway.
    static Result<QString> importFrom(
        TemplateStore& store, const QString& file, const std::function<void()>& beforeCommit = {});

    // Duplicates a template in the same database, named "（副本）"; returns the new identifier.
    static Result<QString> copy(TemplateStore& store, const QString& templateId);

    // The small picture of the template a file carries (preview.png, drawn when it was
    // exported), at most `side` pixels on each side; a null image when it has none.
    static QImage preview(const QString& file, int side = 160);
    static constexpr int PreviewWidth = 320;

    // The template files a new template can start from: the *.mjt of the program folder's
    // templates/ and then of the installation's (a name found in both is the program
    // folder's), each folder in name order.
    static QStringList gallery();

    static QString importSuffix() { return QStringLiteral("（导入）"); }
    static QString copySuffix() { return QStringLiteral("（副本）"); }
};
