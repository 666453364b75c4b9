#pragma once

#include "LoginItemBackend.h"

#include <QStringList>

// Starting at login through an XDG autostart entry: the user's $XDG_CONFIG_HOME/autostart/<id>.desktop,
// which takes the place of a system-wide one of the same name under $XDG_CONFIG_DIRS (Hidden=true in the
// user's entry switches a system-wide one off).
class XdgAutostartEntry final : public LoginItemBackend
{
public:
    // `executablePath`: the program the entry starts.
    explicit XdgAutostartEntry(QString executablePath);

    LoginItemStatus status() const override;
    std::optional<QString> registerItem() override;
    std::optional<QString> unregisterItem() override;

    QString fileName() const;
    QString userEntryPath() const;
    // Where a system-wide entry may be, most important first.
    QStringList systemEntryPaths() const;

    // The entry's text as registering writes it.
    QByteArray entryContents() const;

private:
    // The entry the session would use: the user's, else the first system-wide one; empty when there is none.
    QString effectiveEntryPath() const;
    std::optional<QString> writeUserEntry(const QByteArray &contents) const;

    QString m_executablePath;
};
