// Writes the saved document of a long-used list (LongUsedList) of the given length into the settings file
// of $XDG_CONFIG_HOME, as Kestrane itself would have saved it, for the end-to-end checks and benchmarks that
// start the real application with it.
#include "LongUsedList.h"
#include "SavedState.h"
#include "SettingsStateStorage.h"
#include "StorePersistence.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    bool ok = false;
    const qsizetype count = argc == 2 ? QString::fromLocal8Bit(argv[1]).toLongLong(&ok) : 0;
    if (!ok || count < 1) {
        std::fprintf(stderr, "usage: kestrane_seed_document TASKS (the settings file of $XDG_CONFIG_HOME)\n");
        return 2;
    }
    SavedState state;
    state.tasks = LongUsedList::make(count);
    state.activeTaskID = state.tasks.constFirst().id;
    SettingsStateStorage storage;
    if (!storage.setValue(QString(StorePersistence::storageKey), state.encode())) {
        std::fprintf(stderr, "kestrane_seed_document: could not write %s\n", qPrintable(storage.filePath()));
        return 1;
    }
    return 0;
}
