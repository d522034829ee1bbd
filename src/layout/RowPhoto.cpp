#include "layout/RowPhoto.h"

#include "sheet/ContentLink.h"

#include <QDir>
#include <QRegularExpression>

bool RowPhoto::isLinked(const PictureItem& item)
{
    // "{照片}", "｛照片｝" or "{#5}"; a chosen file's path never takes this shape, even when it
    // holds braces of its own.
    static const QRegularExpression single(QStringLiteral("^\\s*[{｛][^{}｛｝]+[}｝]\\s*$"));
    return single.match(item.path).hasMatch() && ContentLink::hasPlaceholders(item.path);
}

QString RowPhoto::locate(const QString& named, const QString& folder)
{
    QString name = named.trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty())
        return QString();
    // Only a path from the root is absolute: Qt would take ":/…" for one of its own resources.
    // Joined to the folder, no name can be taken for one.
    if (name.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(name);
    if (!folder.startsWith(QLatin1Char('/')))
        return QString();
    return QDir::cleanPath(folder + QLatin1Char('/') + name);
}

std::optional<RowPhoto::Found> RowPhoto::find(const PictureItem& item, const ContentResolver& resolve)
{
    if (!resolve || !isLinked(item))
        return std::nullopt;
    Found found;
    found.named = resolve(item.path);
    if (found.named == item.path) {
        // The sheet has no such column: no row can name a photo.
        found.reason = OmitReasons::PhotoColumnMissing;
        found.named = item.path.trimmed();
        return found;
    }
    const QString file = locate(found.named, resolve.folder());
    if (found.named.trimmed().isEmpty()) {
        found.reason = OmitReasons::PhotoNotNamed;
        found.named.clear();
        return found;
    }
    found.picture = Picture::whenDrawn(file);
    if (found.picture.isNull()) {
        found.reason = OmitReasons::forPicture(found.picture.fault());
        found.named = found.named.trimmed();
    }
    return found;
}
