// store_crash_writer <store path> <signal fd> <rows per save>
//
// Saves generation after generation of Item rows into the store, each save
// also raising the one Log row's "big" counter to the generation number. It
// writes 's' to the signal fd just before each save after the first, so the
// parent can kill it while a save is under way. Runs until killed.

#include "platform/store/ObjectContext.h"
#include "tests/platform/store/TestModel.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int signalFd = std::atoi(argv[2]);
    const int rowsPerSave = std::atoi(argv[3]);

    platform::Error error;
    auto context = platform::ObjectContext::open(path, storetest::testModel(), &error);
    if (!context) {
        std::fprintf(stderr, "open failed: %s\n", qPrintable(error.description));
        return 3;
    }
    auto counter = context->insertNewObject(QStringLiteral("Log"));
    for (qint64 generation = 1;; ++generation) {
        counter->setValue(QStringLiteral("big"), generation);
        for (int i = 0; i < rowsPerSave; ++i) {
            auto item = context->insertNewObject(QStringLiteral("Item"));
            item->setValue(QStringLiteral("position"), i);
            item->setValue(QStringLiteral("generation"), generation);
        }
        if (generation > 1 && ::write(signalFd, "s", 1) != 1)
            return 4;
        if (auto failure = context->save()) {
            std::fprintf(stderr, "save failed: %s\n", qPrintable(failure->description));
            return 5;
        }
    }
}
