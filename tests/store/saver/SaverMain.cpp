// Saves one template over and over, as a workstation would, until it is killed: the store's
// tests kill it in the middle of a save and look at what is left. Each save N writes the name
// "第N次保存", N into 打印宽度 and 内容宽度, and a background path of 100 + N % 997 characters,
// so that a row mixed from two saves shows. Prints N after each save.
//     mojian-test-saver <program folder> <template identifier>

#include "base/AppPaths.h"
#include "store/TemplateStore.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    AppPaths::setProgramFolder(args.at(1));
    TemplateStore store;
    if (const Status opened = store.openDefault(); !opened) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.error()));
        return 3;
    }
    for (int n = 1;; ++n) {
        Result<TemplateRecord> loaded = store.loadTemplate(args.at(2));
        if (!loaded)
            return 4;
        TemplateRecord t = *loaded;
        t.name = QStringLiteral("第%1次保存").arg(n);
        t.printWidth = t.contentWidth = n;
        t.background = QString(100 + n % 997, QLatin1Char('x'));
        if (const Status saved = store.updateTemplate(t); !saved) {
            std::fprintf(stderr, "%s\n", qPrintable(saved.error()));
            return 5;
        }
        std::printf("%d\n", n);
        std::fflush(stdout);
    }
}
