/*
 * Finds the API key, either at once from the setting or the environment, or slowly by running the
 * `op` tool. apiKey() serves the quick path and starts no process. The import tries the fixed
 * references through readOnePassword(), then searches the item list; both go through
 * runOnePassword(), which blocks until the tool exits. Every route ends at isUsableKey(), so both
 * paths refuse the same values. The key taken out of the environment is the state shared between
 * calls, and a mutex guards it.
 */
#include "OpenRouterAPIKeyProvider.h"

#include "JsonValues.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QProcess>
#include <QStringDecoder>
#include <QThread>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

std::optional<QString> decodeUtf8(const QByteArray &bytes)
{
    // Stateless makes a multi-byte sequence cut off at the end count as an error; otherwise the
    // decoder would hold it back for a next call that does not come.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Every element must be an object, or the whole value counts as the wrong shape.
std::optional<QList<QJsonObject>> arrayOfObjects(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QList<QJsonObject> objects;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &element : array) {
        if (!element.isObject())
            return std::nullopt;
        objects.append(element.toObject());
    }
    return objects;
}

QString stringMember(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

// A field counts when one of its lower-cased texts contains a known word: the label "API Key"
// matches through "api". The id stands in only when the label is not a string; an empty label
// still wins over the id, and then only purpose and type can qualify the field.
bool qualifiesAsKeyField(const QJsonObject &field)
{
    const QJsonValue label = field.value("label"_L1);
    const QJsonValue id = field.value("id"_L1);
    const QString name = (label.isString() ? label.toString()
                          : id.isString()  ? id.toString()
                                           : QString())
                             .toLower();
    const QString purpose = stringMember(field, "purpose"_L1).toLower();
    const QString kind = stringMember(field, "type"_L1).toLower();
    return name.contains("credential"_L1) || name.contains("password"_L1) || name.contains("api"_L1) ||
           purpose.contains("password"_L1) || kind.contains("concealed"_L1);
}

constexpr const char *kEnvironmentVariable = "OPENROUTER_API_KEY";

// A function-local static is built on first use, so no start-up order between files matters. Hold
// this mutex for every access to heldKey().
QMutex &heldKeyMutex()
{
    static QMutex mutex;
    return mutex;
}

std::optional<QString> &heldKey()
{
    static std::optional<QString> key;
    return key;
}

// The environment's key: the variable while it is set, else the value taken out of the environment.
QString environmentKey()
{
    if (qEnvironmentVariableIsSet(kEnvironmentVariable))
        return qEnvironmentVariable(kEnvironmentVariable);
    const QMutexLocker locker(&heldKeyMutex());
    return heldKey().value_or(QString());
}

} // namespace

void OpenRouterAPIKeyProvider::keepEnvironmentKeyFromChildProcesses()
{
    // A second call finds the variable gone and returns here, which leaves the held key as it was.
    if (!qEnvironmentVariableIsSet(kEnvironmentVariable))
        return;
    {
        const QMutexLocker locker(&heldKeyMutex());
        heldKey() = qEnvironmentVariable(kEnvironmentVariable);
    }
    qunsetenv(kEnvironmentVariable);
}

AIResult<QString> OpenRouterAPIKeyProvider::apiKey(const QString &keyOverride)
{
    const QString trimmed = keyOverride.trimmed();
    // A setting that is not blank decides the outcome alone: when it is unusable, the environment
    // is not tried. A setting of spaces only trims to empty and falls through.
    if (!trimmed.isEmpty())
        return isUsableKey(trimmed) ? AIResult<QString>(trimmed)
                                    : AIResult<QString>(OpenRouterSorterError::missingAPIKey);

    // Not trimmed, unlike the setting: a value ending in a line feed is refused, because the line
    // feed is a control character.
    const QString fromEnvironment = environmentKey();
    if (!fromEnvironment.isEmpty() && isUsableKey(fromEnvironment))
        return fromEnvironment;
    return OpenRouterSorterError::missingAPIKey;
}

bool OpenRouterAPIKeyProvider::isUsableKey(const QString &key)
{
    // Tabs, carriage returns and line feeds are Other_Control; U+2028 and U+2029 are the two
    // separator categories. An ordinary space inside the key passes, and an empty key fails at the
    // final return.
    for (const QChar c : key) {
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return false;
        default:
            break;
        }
    }
    return !key.isEmpty();
}

const QStringList &OpenRouterAPIKeyProvider::onePasswordReferences()
{
    static const QStringList references = [] {
        QStringList list;
        for (const char *vault : {"Private", "Personal"})
            for (const char *item : {"OpenRouter API Key", "OpenRouter"})
                for (const char *field : {"credential", "password"})
                    list.append(u"op://"_s + QLatin1StringView(vault) + u'/' + QLatin1StringView(item) +
                                u'/' + QLatin1StringView(field));
        return list;
    }();
    return references;
}

std::optional<QByteArray> OpenRouterAPIKeyProvider::runOnePassword(const QStringList &arguments)
{
    QProcess process;
    // stdin stays the application's own, so the tool can ask for its sign-in there; stderr goes straight to
    // /dev/null, so a chatty tool can never fill a pipe nobody reads.
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.setStandardErrorFile(QProcess::nullDevice());
    // env looks `op` up in PATH. When it is not installed, env itself still starts and then exits
    // with a non-zero code, so that case is caught by the exit code check and not by
    // waitForStarted().
    process.start(u"/usr/bin/env"_s, QStringList{u"op"_s} + arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(-1))
        return std::nullopt;
    // Waiting drains stdout into QProcess's own buffer as it arrives, so a large answer never stalls the
    // tool.
    process.waitForFinished(-1);
    // The exit code means something only after a normal exit, so a crash is tested first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

std::optional<QString> OpenRouterAPIKeyProvider::readOnePassword(const QString &reference)
{
    const std::optional<QByteArray> output = runOnePassword({u"read"_s, reference});
    if (!output)
        return std::nullopt;
    const std::optional<QString> text = decodeUtf8(*output);
    if (!text)
        return std::nullopt;
    // A line end after the value would make isUsableKey() refuse it, hence the trimming.
    return text->trimmed();
}

// Works in two rounds: one listing to pick items by title, then one run of the tool for each
// picked item until a usable value turns up. A failed listing ends the search, while a failed item
// only moves it on to the next.
std::optional<QString> OpenRouterAPIKeyProvider::readOpenRouterItemFromOnePassword()
{
    const std::optional<QByteArray> listing =
        runOnePassword({u"item"_s, u"list"_s, u"--format"_s, u"json"_s});
    if (!listing)
        return std::nullopt;
    QJsonParseError parseError;
    const QJsonDocument listingDocument = QJsonDocument::fromJson(*listing, &parseError);
    if (parseError.error != QJsonParseError::NoError || !listingDocument.isArray())
        return std::nullopt;
    const std::optional<QList<QJsonObject>> items = arrayOfObjects(listingDocument.array());
    if (!items)
        return std::nullopt;

    QStringList candidates;
    // Titles match without regard to case, so "My OpenRouter login" is picked. An item without a
    // string id is dropped, since the id is what the next step asks for.
    for (const QJsonObject &item : *items) {
        const QString title = stringMember(item, "title"_L1).toLower();
        const QJsonValue id = item.value("id"_L1);
        if ((title.contains("openrouter"_L1) || title.contains("open router"_L1)) && id.isString())
            candidates.append(id.toString());
    }

    for (const QString &id : std::as_const(candidates)) {
        const std::optional<QByteArray> details =
            runOnePassword({u"item"_s, u"get"_s, id, u"--format"_s, u"json"_s, u"--reveal"_s});
        if (!details)
            continue;
        const std::optional<QJsonObject> entry = JsonValues::objectFromJson(*details);
        if (!entry)
            continue;
        const std::optional<QList<QJsonObject>> fields = arrayOfObjects(entry->value("fields"_L1));
        if (!fields)
            continue;
        for (const QJsonObject &field : *fields) {
            if (!qualifiesAsKeyField(field))
                continue;
            // A qualifying field with an empty or unusable value does not end the search; the
            // item's next field is tried, then the next item.
            const QString value = stringMember(field, "value"_L1).trimmed();
            if (isUsableKey(value))
                return value;
        }
    }
    return std::nullopt;
}

AIResult<QString> OpenRouterAPIKeyProvider::importFromOnePassword()
{
    // A reference that fails for whatever reason just leads to the next one, so a missing item
    // costs one run of the tool. The item search starts only after every reference has failed.
    for (const QString &reference : onePasswordReferences()) {
        // A value the lookup would refuse (a line break inside, other control characters) is no key: saving
        // it would report success and then fail every request.
        const std::optional<QString> value = readOnePassword(reference);
        if (value && isUsableKey(*value))
            return *value;
    }
    const std::optional<QString> fromItem = readOpenRouterItemFromOnePassword();
    if (fromItem && isUsableKey(*fromItem))
        return *fromItem;
    return OpenRouterSorterError::missingAPIKey;
}

void OpenRouterAPIKeyProvider::importFromOnePasswordInBackground(
    QObject *context, std::function<void(const AIResult<QString> &)> done)
{
    // Shared by the worker and the callback, so it lives until both have let go of it. The worker
    // writes it before finished() is emitted and the callback reads it afterwards, which is why no
    // lock is needed.
    auto result = std::make_shared<AIResult<QString>>(OpenRouterSorterError::missingAPIKey);
    // The thread has no parent: it may outlive `context`, and it deletes itself once the tool is done.
    QThread *worker = QThread::create([result] { *result = importFromOnePassword(); });
    // Both connections are made before start(), so a worker that ends quickly cannot emit
    // finished() unheard.
    QObject::connect(worker, &QThread::finished, context,
                     [result, done = std::move(done)] { done(*result); });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}
