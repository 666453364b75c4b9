/*
 * Turns starting at login on and off by writing or removing the user's autostart entry, and works
 * out from the files what the session would do. Only the program path is kept in memory; status()
 * reads the disk on every call. The user's entry is looked at before the system-wide ones, so both
 * registering and hiding work by writing that one file. Registering and unregistering return
 * nothing on success and an error sentence otherwise.
 */
#include "XdgAutostartEntry.h"

#include "DesktopEntry.h"
#include "PlatformInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// A name with a slash is checked as a path; a bare name is searched for in PATH.
bool isRunnable(const QString &program)
{
    if (program.isEmpty())
        return false;
    if (program.contains(u'/')) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

QStringList listValue(const DesktopEntry &entry, const QString &key)
{
    // "GNOME;KDE;" gives two names, since the empty part after the last semicolon is dropped; a
    // missing key gives an empty list.
    return entry.value(key).value_or(QString()).split(u';', Qt::SkipEmptyParts);
}

// Switched off by the session: GNOME's own switch, or a desktop restriction that leaves this desktop out.
bool isSwitchedOff(const DesktopEntry &entry)
{
    // A missing key is an empty optional, which never equals "false", so it counts as switched on.
    if (entry.value(u"X-GNOME-Autostart-enabled"_s) == u"false"_s)
        return true;
    const QStringList desktops =
        QString::fromLocal8Bit(qgetenv("XDG_CURRENT_DESKTOP")).split(u':', Qt::SkipEmptyParts);
    const QStringList onlyShowIn = listValue(entry, u"OnlyShowIn"_s);
    const QStringList notShowIn = listValue(entry, u"NotShowIn"_s);
    // This loop covers all desktops before OnlyShowIn is read, so an exclusion wins over a match.
    // With XDG_CURRENT_DESKTOP "ubuntu:GNOME", NotShowIn=GNOME switches the entry off even if
    // OnlyShowIn lists ubuntu.
    for (const QString &desktop : desktops) {
        if (notShowIn.contains(desktop))
            return true;
    }
    if (onlyShowIn.isEmpty())
        return false;
    for (const QString &desktop : desktops) {
        if (onlyShowIn.contains(desktop))
            return false;
    }
    // An OnlyShowIn list that names none of the current desktops ends here, as it does when the
    // session names no desktop.
    return true;
}

} // namespace

XdgAutostartEntry::XdgAutostartEntry(QString executablePath)
    : m_executablePath(std::move(executablePath))
{}

QString XdgAutostartEntry::fileName() const
{
    return PlatformInfo::applicationId() + ".desktop"_L1;
}

QString XdgAutostartEntry::userEntryPath() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/autostart/"_L1 +
           fileName();
}

QStringList XdgAutostartEntry::systemEntryPaths() const
{
    QString variable = QFile::decodeName(qgetenv("XDG_CONFIG_DIRS"));
    if (variable.isEmpty())
        variable = u"/etc/xdg"_s;
    QStringList paths;
    for (const QString &directory : variable.split(u':', Qt::SkipEmptyParts)) {
        // Relative entries are invalid and ignored.
        if (QDir::isAbsolutePath(directory))
            paths.append(QDir::cleanPath(directory) + "/autostart/"_L1 + fileName());
    }
    return paths;
}

QString XdgAutostartEntry::effectiveEntryPath() const
{
    // The user's entry wins by existing, even when it is hidden or cannot be parsed; there is no
    // falling back to a system-wide one.
    if (QFileInfo::exists(userEntryPath()))
        return userEntryPath();
    for (const QString &path : systemEntryPaths()) {
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

LoginItemStatus XdgAutostartEntry::status() const
{
    const QString path = effectiveEntryPath();
    if (path.isEmpty())
        return LoginItemStatus::notRegistered;
    const std::optional<DesktopEntry> entry = DesktopEntry::load(path, {});
    if (!entry)
        return LoginItemStatus::unknown;
    // Must come before the command is read: the hiding entry written by unregisterItem() has no
    // Exec line.
    if (entry->isHidden())
        return LoginItemStatus::notRegistered;
    const std::optional<QStringList> arguments = entry->execArguments();
    if (!arguments)
        return LoginItemStatus::unknown;
    // TryExec, when given, decides whether the program is there; otherwise the first word of Exec
    // does.
    const QString program = entry->tryExec().isEmpty() ? arguments->constFirst() : entry->tryExec();
    if (!isRunnable(program))
        return LoginItemStatus::notFound;
    if (isSwitchedOff(*entry))
        return LoginItemStatus::requiresApproval;
    return LoginItemStatus::enabled;
}

QByteArray XdgAutostartEntry::entryContents() const
{
    // The argument is quoted for the command line first and escaped as a file value second,
    // because a reader undoes the two in the opposite order.
    const QString exec = DesktopEntry::escapeValue(DesktopEntry::quoteExecArgument(m_executablePath));
    const QString name = DesktopEntry::escapeValue(PlatformInfo::applicationName());
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           name.toUtf8() + "\nExec=" + exec.toUtf8() +
           "\n"
           "X-GNOME-Autostart-enabled=true\n";
}

std::optional<QString> XdgAutostartEntry::writeUserEntry(const QByteArray &contents) const
{
    const QString path = userEntryPath();
    const QString directory = QFileInfo(path).path();
    if (!QDir().mkpath(directory))
        return u"Cannot create the folder %1"_s.arg(directory);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return u"Cannot write %1: %2"_s.arg(path, file.errorString());
    // The result is not checked here because commit() fails after a write error. Until commit()
    // succeeds, an earlier entry stays untouched.
    file.write(contents);
    if (!file.commit())
        return u"Cannot write %1: %2"_s.arg(path, file.errorString());
    return std::nullopt;
}

std::optional<QString> XdgAutostartEntry::registerItem()
{
    if (m_executablePath.isEmpty())
        return u"The application's own program path is unknown"_s;
    return writeUserEntry(entryContents());
}

std::optional<QString> XdgAutostartEntry::unregisterItem()
{
    const QString path = userEntryPath();
    QFile file(path);
    // A missing file is no error, so unregistering twice succeeds.
    if (QFileInfo::exists(path) && !file.remove())
        return u"Cannot remove %1: %2"_s.arg(path, file.errorString());
    // A system-wide entry still starts the application unless the user's entry hides it.
    for (const QString &systemPath : systemEntryPaths()) {
        // The first system-wide entry found is enough: one hidden user entry covers all of them,
        // as they share its file name.
        if (QFileInfo::exists(systemPath))
            return writeUserEntry("[Desktop Entry]\nType=Application\nName=" +
                                  DesktopEntry::escapeValue(PlatformInfo::applicationName()).toUtf8() +
                                  "\nHidden=true\n");
    }
    return std::nullopt;
}
