#include "widgets/ChineseTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool ChineseTranslations::install()
{
    static QTranslator* installed = nullptr;
    if (installed)
        return true;
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China));
    auto* translator = new QTranslator(QCoreApplication::instance());
    // Loaded by name rather than by the system locale: a machine set to English still shows
    // the program's Qt dialogs in Chinese.
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qWarning("Qt's Chinese translations not found in %s",
            qUtf8Printable(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}
