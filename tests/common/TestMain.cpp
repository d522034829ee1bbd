#include "TestRegistry.h"

#include "sheet/SheetReaderProcess.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <cstdio>

std::vector<std::pair<const char*, TestRegistry::Factory>>& TestRegistry::tests()
{
    static std::vector<std::pair<const char*, Factory>> list;
    return list;
}

// Runs every registered test class; "-class NAME[,NAME…]" picks some, in the order given (to
// look for one class leaving something behind for another); other arguments go to Qt Test.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Imports run the reader executable of this build, which does not sit beside the tests.
    SheetReaderProcess::setProgram(QStringLiteral(MOJIAN_SHEET_READER));
    QStringList args = app.arguments();
    QStringList only;
    const int at = args.indexOf(QStringLiteral("-class"));
    if (at > 0 && at + 1 < args.size()) {
        only = args.at(at + 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        args.remove(at, 2);
    }
    std::vector<std::pair<const char*, TestRegistry::Factory>*> chosen;
    for (auto& entry : TestRegistry::tests())
        if (only.isEmpty())
            chosen.push_back(&entry);
    for (const QString& name : only)
        for (auto& entry : TestRegistry::tests())
            if (name == QLatin1String(entry.first))
                chosen.push_back(&entry);
    int failed = 0, ran = 0;
    for (auto* entry : chosen) {
        std::unique_ptr<QObject> test = entry->second();
        failed += QTest::qExec(test.get(), args) != 0 ? 1 : 0;
        ++ran;
    }
    std::printf("%d test classes ran, %d failed\n", ran, failed);
    return failed == 0 && ran > 0 ? 0 : 1;
}
