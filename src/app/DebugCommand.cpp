/*
 * Turns the raw argument list into one command by looking for exact flag strings. The first mode
 * flag found decides the result and returns at once, so a mode with missing titles ends as a usage
 * error and does not fall through to another mode.
 */
#include "DebugCommand.h"

using namespace Qt::StringLiterals;

QString DebugCommand::debugValue(const QString &flag, const QStringList &arguments)
{
    const qsizetype index = arguments.indexOf(flag);
    if (index < 0 || index + 1 >= arguments.size())
        return {};
    return arguments.at(index + 1);
}

DebugCommand DebugCommand::parse(const QStringList &arguments)
{
    DebugCommand command;

    const qsizetype splitIndex = arguments.indexOf(u"--debug-split"_s);
    if (splitIndex >= 0) {
        if (splitIndex + 1 >= arguments.size()) {
            command.kind = Kind::usageError;
            command.usageMessage = u"--debug-split requires a task title"_s;
            return command;
        }
        command.kind = Kind::split;
        command.taskTitles = {arguments.at(splitIndex + 1)};
        command.mediumGoal = debugValue(u"--goal"_s, arguments);
        return command;
    }

    const qsizetype sortIndex = arguments.indexOf(u"--debug-sort"_s);
    if (sortIndex >= 0) {
        QStringList titles;
        // Titles run up to the next argument starting with two dashes: "--debug-sort A B --goal G"
        // yields the titles A and B, and debugValue() finds G by its own search.
        for (qsizetype i = sortIndex + 1; i < arguments.size(); ++i) {
            if (arguments.at(i).startsWith(u"--"_s))
                break;
            titles.append(arguments.at(i));
        }
        if (titles.size() < 2) {
            command.kind = Kind::usageError;
            command.usageMessage = u"--debug-sort requires at least two task titles"_s;
            return command;
        }
        command.kind = Kind::sort;
        command.taskTitles = titles;
        command.mediumGoal = debugValue(u"--goal"_s, arguments);
        return command;
    }

    // Without this flag the kind keeps its default, none, which means a normal start.
    if (arguments.contains(u"--debug-preserve-completed"_s))
        command.kind = Kind::preserveCompleted;
    return command;
}
