#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for before any application object exists: one of the windowless debug modes,
// a usage error, or a normal start.
struct DebugCommand
{
    enum class Kind {
        none,
        split,
        sort,
        preserveCompleted,
        usageError,
    };

    Kind kind = Kind::none;
    QStringList taskTitles; // one title for split, two or more for sort
    QString mediumGoal;
    QString usageMessage; // for usageError, without the line break

    // `arguments` excludes the program path. Split is tested first, then sort, then the self-check,
    // whatever their positions.
    static DebugCommand parse(const QStringList &arguments);
    // The argument right after the first one equal to `flag`; empty when absent or last.
    static QString debugValue(const QString &flag, const QStringList &arguments);
};
