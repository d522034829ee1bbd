#include "layout/BuiltInPicture.h"

#include "base/AppPaths.h"

QString BuiltInPicture::resource()
{
    return QStringLiteral(":/core/honour-certificate.jpg");
}

QString BuiltInPicture::installedFile()
{
    return AppPaths::resolveInstalled(QStringLiteral("\\backgrounds\\荣誉证书.jpg"));
}

QImage BuiltInPicture::image()
{
    // The core library is static: its resources are registered by whoever links it.
    Q_INIT_RESOURCE(core);
    return QImage(resource());
}
