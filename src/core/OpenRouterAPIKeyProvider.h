#pragma once

#include "AIResult.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Where the OpenRouter key comes from: the key setting, else the OPENROUTER_API_KEY environment variable,
// else the 1Password command-line tool when the user asks for an import. Nothing is cached and nothing is
// logged: every call looks the key up afresh.
class OpenRouterAPIKeyProvider
{
public:
    OpenRouterAPIKeyProvider() = delete;

    // The setting trimmed, else the environment value as it stands, else missingAPIKey. A key that holds
    // line breaks or other control characters could split or forge an HTTP header, so it is refused with
    // missingAPIKey too. Callable on any thread.
    static AIResult<QString> apiKey(const QString &keyOverride);
    static bool isUsableKey(const QString &key);
    // Takes the key out of the process environment and keeps it for apiKey(), so that the programs the
    // application starts (op, the URL opener, whatever those start) never inherit it. Call once at start,
    // before any other thread runs.
    static void keepEnvironmentKeyFromChildProcesses();

    // Asks `op` for the key: the fixed references in order, then the item search. Starts child processes
    // one after another and waits for each, so it blocks for as long as the tool takes: never call it on
    // the main thread. A trimmed key that apiKey() would accept, or missingAPIKey: a value it would refuse
    // is passed over like an empty one.
    static AIResult<QString> importFromOnePassword();
    // importFromOnePassword() on a thread of its own; `done` runs on the thread of `context`, or not at all
    // once `context` is gone.
    static void importFromOnePasswordInBackground(QObject *context,
                                                  std::function<void(const AIResult<QString> &)> done);

    // vault x item x field, the vault changing slowest.
    static const QStringList &onePasswordReferences();

private:
    static std::optional<QString> readOnePassword(const QString &reference);
    static std::optional<QByteArray> runOnePassword(const QStringList &arguments);
    static std::optional<QString> readOpenRouterItemFromOnePassword();
};
