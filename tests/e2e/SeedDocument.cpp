// Writes a saved document into the settings file of $XDG_CONFIG_HOME for the end-to-end checks and
// benchmarks that start the real application with it: the document of a long-used list (LongUsedList) of
// the given length, as Kestrane itself would have saved it, or the bytes of a file, written by QSettings'
// own INI writer, as another version or tool would have saved them.
#include "LongUsedList.h"
#include "PlatformInfo.h"
#include "SavedState.h"
#include "SettingsStateStorage.h"
#include "StorePersistence.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <cstdio>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: kestrane_seed_document TASKS | --through-qsettings DOCUMENT-FILE\n"
                         "(the settings file of $XDG_CONFIG_HOME)\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.size() == 2 && arguments.first() == QLatin1StringView("--through-qsettings")) {
        QFile document(arguments.at(1));
        if (!document.open(QIODevice::ReadOnly))
            return usage();
        QDir().mkpath(PlatformInfo::configDirectory());
        QSettings settings(SettingsStateStorage().filePath(), QSettings::IniFormat);
        settings.setValue(QString(StorePersistence::storageKey), document.readAll());
        settings.sync();
        return settings.status() == QSettings::NoError ? 0 : 1;
    }

    bool ok = false;
    const qsizetype count = arguments.size() == 1 ? arguments.first().toLongLong(&ok) : 0;
    if (!ok || count < 1)
        return usage();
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
