/*
 * Builds resource paths for the program's pictures, registering the resources once first.
 */
#include "widgets/Artwork.h"

#include <QtGlobal>

static void registerPictures()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, hence this static function.
    static const bool registered = [] {
        Q_INIT_RESOURCE(ui);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace Artwork {

QString picture(const char* name)
{
    registerPictures();
    return QStringLiteral(":/ui/pictures/") + QLatin1String(name) + QStringLiteral(".png");
}

QString hot(const char* name)
{
    return picture((QByteArray(name) + "-hot").constData());
}

} // namespace Artwork
