#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// One desktop entry file (an installed application, an autostart entry): the keys of its [Desktop Entry]
// group with the format's escapes undone. QSettings cannot read these files faithfully (it mangles
// "Name[ja]" and the escapes), hence this reader.
class DesktopEntry
{
public:
    // Nothing when the file cannot be read or holds no [Desktop Entry] group. The desktop-file id is taken
    // from the file's place under one of `applicationDirs`.
    static std::optional<DesktopEntry> load(const QString &filePath);
    static std::optional<DesktopEntry> load(const QString &filePath, const QStringList &applicationDirs);
    static std::optional<DesktopEntry> parse(const QByteArray &contents, const QString &filePath = {});

    QString filePath() const { return m_filePath; }
    // "foo-bar.desktop" for .../applications/foo/bar.desktop; nothing outside the applications directories.
    std::optional<QString> desktopFileId() const { return m_desktopFileId; }

    bool contains(const QString &key) const { return m_values.contains(key); }
    // The value of `key` exactly as named ("Name", "Name[ja]"), unescaped.
    std::optional<QString> value(const QString &key) const;
    // The value for the locale (POSIX form, "ja_JP.UTF-8@mod"), by the format's order: lang_COUNTRY@MODIFIER,
    // lang_COUNTRY, lang@MODIFIER, lang, then the key without a locale.
    std::optional<QString> localizedValue(const QString &key, const QString &locale) const;
    std::optional<QString> localizedValue(const QString &key) const;
    // True only for the exact value "true".
    bool boolean(const QString &key) const;

    QString type() const { return value(QStringLiteral("Type")).value_or(QString()); }
    QString icon() const { return value(QStringLiteral("Icon")).value_or(QString()); }
    QString startupWMClass() const { return value(QStringLiteral("StartupWMClass")).value_or(QString()); }
    QString exec() const { return value(QStringLiteral("Exec")).value_or(QString()); }
    QString tryExec() const { return value(QStringLiteral("TryExec")).value_or(QString()); }
    bool isHidden() const { return boolean(QStringLiteral("Hidden")); }
    bool noDisplay() const { return boolean(QStringLiteral("NoDisplay")); }

    // The Exec line as an argument list: quoting undone, "%%" made "%", field codes dropped. Nothing when the
    // line is malformed (an unterminated quote, a stray escape) or empty.
    std::optional<QStringList> execArguments() const;
    static std::optional<QStringList> splitExec(const QString &exec);
    // One argument quoted for an Exec line (before the value escapes of escapeValue()).
    static QString quoteExecArgument(const QString &argument);
    // A string value with the format's escapes applied, ready to follow "Key=".
    static QString escapeValue(const QString &text);

    // The locale of messages from the environment (LC_ALL, LC_MESSAGES, LANG), POSIX form.
    static QString messagesLocale();
    // $XDG_DATA_HOME/applications, then each $XDG_DATA_DIRS entry's applications directory.
    static QStringList applicationDirectories();
    static std::optional<QString> desktopFileId(const QString &filePath, const QStringList &applicationDirs);

private:
    QString m_filePath;
    std::optional<QString> m_desktopFileId;
    // Raw values as written in the file, escapes still in place.
    QHash<QString, QString> m_values;
};
