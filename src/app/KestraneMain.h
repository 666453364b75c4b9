#pragma once

#include <QByteArray>
#include <QStringList>

// The process entry. Debug modes run on the raw arguments before any Q(Gui)Application exists, so they work
// without a display and leave the saved state, the inbox and the login item untouched.
namespace KestraneMain {

int main(int argc, char **argv);

// The offline self-check of the ordering rule: the JSON text to print (with its one line break) and the
// exit status.
struct SelfCheckResult {
    QByteArray output;
    int exitStatus = 1;
};
SelfCheckResult runDebugPreserveCompleted();

} // namespace KestraneMain
