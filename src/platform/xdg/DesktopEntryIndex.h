#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The installed applications' desktop entries, for naming the application behind a window. Reads
// $XDG_DATA_HOME/applications and each $XDG_DATA_DIRS/applications (an earlier directory hides a later
// entry with the same id), and reads them again when one of these directories changed.
class DesktopEntryIndex {
public:
    struct Entry {
        // The desktop-file id: the path below the applications directory, '/' as '-', without ".desktop".
        QString id;
        // Name in the user's language (LC_ALL, LC_MESSAGES, LANG), else the plain Name.
        QString name;
        QString startupWMClass;
        QString path;
    };

    // Uses the standard application directories.
    DesktopEntryIndex();
    explicit DesktopEntryIndex(QStringList directories);

    std::optional<Entry> findById(const QString &id);
    // The entry whose StartupWMClass is the window's class or instance, else the one whose id is; letter
    // case does not matter.
    std::optional<Entry> findByWindowClass(const QString &instance, const QString &className);

    // Reads one desktop entry; none when the file is not an application entry or is marked Hidden.
    static std::optional<Entry> read(const QString &path, const QString &id, const QString &locale);
    // The user's message locale as LC_ALL, LC_MESSAGES or LANG give it ("ja_JP.UTF-8"); empty for "C".
    static QString messageLocale();

private:
    void refreshIfChanged();

    QStringList m_directories;
    QList<QDateTime> m_stamps;
    bool m_loaded = false;
    QList<Entry> m_entries;
    QHash<QString, qsizetype> m_byId;
};
