#pragma once

#include <QString>

// One category of the application's log. Information and error lines are always written; a debug line only
// while DebugLog::isVerbose() holds (test it yourself first when building the text costs anything).
class Logger
{
public:
    explicit Logger(QString category);

    const QString &category() const { return m_category; }

    void info(const QString &message) const;
    void error(const QString &message) const;
    void debug(const QString &message) const;

private:
    QString m_category;
};
