/*
 * Creates one folder per variable under a temporary root and points the process environment at
 * them. The variables stay set after this object is destroyed but the folders go with it, so it
 * must outlive the code that uses those paths.
 */
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

TestEnvironment::TestEnvironment()
{
    // In test mode QStandardPaths would use its own test folders instead of following these
    // variables.
    QStandardPaths::setTestModeEnabled(false);
    const QString base = m_root.path();
    const struct
    {
        const char *variable;
        const char *folder;
    } folders[] = {{"HOME", "home"},
                   {"XDG_CONFIG_HOME", "config"},
                   {"XDG_DATA_HOME", "data"},
                   {"XDG_CACHE_HOME", "cache"},
                   {"XDG_STATE_HOME", "state"},
                   {"XDG_CONFIG_DIRS", "etc-xdg"}};
    for (const auto &entry : folders) {
        const QString path = base + u'/' + QString::fromLatin1(entry.folder);
        QDir().mkpath(path);
        qputenv(entry.variable, QFile::encodeName(path));
    }
}

QString TestEnvironment::configHome() const
{
    return m_root.path() + u"/config"_s;
}
QString TestEnvironment::dataHome() const
{
    return m_root.path() + u"/data"_s;
}
