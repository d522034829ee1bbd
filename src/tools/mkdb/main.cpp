// mojian-mkdb FILE: creates the empty template database of a new installation, encrypted
// with the database password. An existing file is left untouched, so running it on every
// build never costs a user's templates.
#include "store/StoreSchema.h"
#include "store/TemplateStore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: mojian-mkdb FILE\n");
        return 2;
    }
    const QString file = args.at(1);
    if (QFileInfo::exists(file)) {
        std::printf("%s exists; kept as it is\n", qPrintable(file));
        return 0;
    }
    const Status made = StoreSchema::createDatabase(file, TemplateStore::defaultPassword());
    if (!made) {
        std::fprintf(stderr, "mojian-mkdb: %s\n", qPrintable(made.error()));
        return 1;
    }
    std::printf("created %s\n", qPrintable(file));
    return 0;
}
