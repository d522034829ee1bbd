// mojian-mkdb [--sample] [--background PICTURE] [--seal PICTURE] FILE: creates the template database of a new
// installation, encrypted with the database password; --sample adds the example template, whose
// reference picture is the built-in one in the program folder above FILE's folder
// (backgrounds/荣誉证书.jpg), or PICTURE where the database is made for another place (the
// package's /opt/mojian); --seal stores a picture file as the example's seal (a test of the
// installed picture formats). An existing file is left untouched, so running it on every build never
// costs a user's templates.
#include "SampleTemplate.h"
#include "store/StoreSchema.h"
#include "store/TemplateStore.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    // The sample seal is drawn with fonts, which need a GUI application; builds have no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption sampleOption(QStringLiteral("sample"));
    const QCommandLineOption backgroundOption(QStringLiteral("background"), QString(), QStringLiteral("PICTURE"));
    parser.addOption(sampleOption);
    const QCommandLineOption sealOption(QStringLiteral("seal"), QString(), QStringLiteral("PICTURE"));
    parser.addOption(backgroundOption);
    parser.addOption(sealOption);
    if (!parser.parse(app.arguments()) || parser.positionalArguments().size() != 1) {
        std::fprintf(stderr, "usage: mojian-mkdb [--sample] [--background PICTURE] [--seal PICTURE] FILE\n");
        return 2;
    }
    const bool sample = parser.isSet(sampleOption);
    const QString file = parser.positionalArguments().at(0);
    if (QFileInfo::exists(file)) {
        std::printf("%s exists; kept as it is\n", qPrintable(file));
        return 0;
    }
    const Status made = StoreSchema::createDatabase(file, TemplateStore::defaultPassword());
    if (!made) {
        std::fprintf(stderr, "mojian-mkdb: %s\n", qPrintable(made.error()));
        return 1;
    }
    if (sample) {
        // The background is kept relative to the program folder, so that a copied or moved
        // program folder still draws it; an installation names its own with --background.
        const QString background = parser.isSet(backgroundOption) ? parser.value(backgroundOption)
                                                                   : QStringLiteral("backgrounds/荣誉证书.jpg");
        TemplateStore store;
        Status added = store.open(file, TemplateStore::defaultPassword());
        if (added)
            added = SampleTemplate::add(store, background, parser.value(sealOption));
        store.close();
        if (!added) {
            // Half an installation is no installation: the next build starts again.
            QFile::remove(file);
            std::fprintf(stderr, "mojian-mkdb: sample template: %s\n", qPrintable(added.error()));
            return 1;
        }
    }
    std::printf("created %s\n", qPrintable(file));
    return 0;
}
