#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class AITaskClient;

// The process entry. Debug modes run on the raw arguments before any Q(Gui)Application exists, so they work
// without a display and leave the saved state, the inbox and the login item untouched.
namespace KestraneMain {

int main(int argc, char **argv);

// The offline self-check of the ordering rule: the JSON text to print (with its one line break) and the
// exit status.
struct SelfCheckResult
{
    QByteArray output;
    int exitStatus = 1;
};
SelfCheckResult runDebugPreserveCompleted();

// What one AI debug mode prints and its exit status: the JSON (with its one line break) on stdout and
// nothing on stderr, or an error line on stderr and nothing on stdout.
struct DebugModeResult
{
    QByteArray output;
    QByteArray errorOutput;
    int exitStatus = 1;
};
// Both ask `client` once, with the environment key only (the key setting is empty) and the default model,
// and wait in a local event loop for the answer; a Q(Core)Application must exist.
DebugModeResult runDebugSplit(AITaskClient &client, const QString &taskTitle, const QString &mediumGoal);
DebugModeResult runDebugSort(AITaskClient &client, const QStringList &taskTitles, const QString &mediumGoal);

} // namespace KestraneMain
