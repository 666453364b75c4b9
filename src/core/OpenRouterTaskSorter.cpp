/*
 * Turns the AI operations into chat completion requests and reads the answers back into ids,
 * subtasks or plain text. Each operation builds its user message and calls send(), which looks up
 * the key, posts the request and passes the answer through answerText(). That yields the first
 * choice's text or an error, and the operation's own callback then parses the text. The parsers
 * are static functions of the class and need no transport. Errors pass through unchanged at each
 * step, so `done` receives the first one met.
 */
#include "OpenRouterTaskSorter.h"

#include "JsonValues.h"
#include "OpenRouterAPIKeyProvider.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kServiceOrigin = "https://openrouter.ai"_L1;
// The leading slash makes resolved() replace the whole path of the service origin: an origin
// ending in /test loses that part.
constexpr auto kCompletionsPath = "/api/v1/chat/completions"_L1;
constexpr auto kJsonOnlySystemMessage = "Return compact JSON only. No markdown."_L1;
constexpr auto kChatSystemMessage =
    "You are an ADHD-friendly TODO copilot. Reply in concise Japanese. Prefer concrete next actions, small "
    "subtasks, and priority reasoning. Do not use markdown tables."_L1;

constexpr double kPriorityTemperature = 0.1;
constexpr double kSplitTemperature = 0.2;
constexpr double kChatTemperature = 0.3;

// Keeps the goal's place in each prompt filled, so the model reads "not set" and not a blank after
// the label.
QString goalOrNotSet(const QString &goal)
{
    return goal.isEmpty() ? u"not set"_s : goal;
}

QString priorityMessage(const TaskList &tasks, const std::optional<QUuid> &activeTaskID, const QString &goal)
{
    QStringList lines = {
        u"You are prioritizing a small ADHD-friendly TODO list."_s,
        uR"(Return only JSON in this exact shape: {"ordered_ids":["uuid-1","uuid-2"]}.)"_s,
        u"Put the highest priority task first."_s,
        u"Prefer tasks that are concrete, unblock work, and match the medium-term goal."_s,
        u"Keep every provided id exactly once."_s,
        QString(),
        u"Medium-term goal: "_s + goalOrNotSet(goal),
        u"Current NOW task id: "_s + (activeTaskID ? JsonValues::uuidToString(*activeTaskID) : u"not set"_s),
        QString(),
        u"TODOs:"_s,
    };
    QStringList taskLines;
    for (const TaskItem &task : tasks) {
        taskLines.append(u"- id: "_s + JsonValues::uuidToString(task.id));
        taskLines.append(u"  title: "_s + task.title);
    }
    return lines.join(u'\n') + u'\n' + taskLines.join(u'\n');
}

QString splitMessage(const TaskItem &task, const QString &goal)
{
    return QStringList{
        u"Split this TODO into 3 to 6 concrete subtasks for an ADHD-friendly task list."_s,
        uR"(Return only JSON in this exact shape: {"subtasks":["subtask 1","subtask 2"]}.)"_s,
        u"Keep each subtask short and actionable."_s,
        QString(),
        u"Medium-term goal: "_s + goalOrNotSet(goal),
        u"TODO: "_s + task.title,
    }
        .join(u'\n');
}

QString chatMessage(const QString &prompt, const TaskList &tasks, const QString &goal)
{
    QStringList taskLines;
    for (const TaskItem &task : tasks)
        taskLines.append(u"- "_s + task.title);
    // An empty list is stated in words, so the heading before it is never left without text.
    const QString listed = taskLines.isEmpty() ? u"No open TODOs."_s : taskLines.join(u'\n');
    return u"User request:\n"_s + prompt + u"\n\nMedium-term goal:\n"_s + goalOrNotSet(goal) +
           u"\n\nOpen TODOs:\n"_s + listed;
}

QByteArray requestBody(const QString &model, const QString &systemMessage, const QString &userMessage,
                       double temperature)
{
    const auto message = [](const QString &role, const QString &content) {
        return QJsonObject{{"role"_L1, role}, {"content"_L1, content}};
    };
    // An empty model name selects defaultModel(). The system message comes before the user
    // message, and no earlier turns are sent, so each request stands alone.
    const QJsonObject body{
        {"model"_L1, model.isEmpty() ? OpenRouterTaskSorter::defaultModel() : model},
        {"messages"_L1, QJsonArray{message(u"system"_s, systemMessage), message(u"user"_s, userMessage)}},
        {"plugins"_L1,
         QJsonArray{QJsonObject{{"id"_L1, u"auto-router"_s}, {"cost_quality_tradeoff"_L1, 10}}}},
        {"temperature"_L1, temperature},
    };
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// The first choice's message content. Every choice must be well formed, as a strict decoder would demand.
AIResult<QString> firstChoiceContent(const QByteArray &body)
{
    const std::optional<QJsonObject> answer = JsonValues::objectFromJson(body);
    if (!answer)
        return AIError::decoding(u"the answer is not a JSON object"_s);
    const QJsonValue choices = answer->value("choices"_L1);
    if (!choices.isArray())
        return AIError::decoding(u"the answer has no \"choices\" list"_s);

    // The loop goes on after the first content is found, because a malformed later choice must
    // fail the whole answer. An empty "choices" list passes the loop untouched and ends as
    // missingContent, not as a decoding error.
    std::optional<QString> first;
    const QJsonArray choiceArray = choices.toArray();
    for (const QJsonValue &choice : choiceArray) {
        // toObject() on another kind of value gives an empty object, so `message` is then
        // undefined and the check below rejects it without a special case.
        const QJsonValue message = choice.toObject().value("message"_L1);
        QString role;
        QString content;
        if (!choice.isObject() || !message.isObject() ||
            !JsonValues::read(message.toObject(), "role"_L1, role) ||
            !JsonValues::read(message.toObject(), "content"_L1, content))
            return AIError::decoding(u"a choice has no message with a role and a content"_s);
        // Tests whether a content was stored and not whether it has text, so an empty first
        // content is still the one returned.
        if (!first)
            first = content;
    }
    if (!first)
        return OpenRouterSorterError::missingContent;
    return *first;
}

// Models like to wrap their JSON in prose or a fenced block; the braces alone are what was asked for.
QString cutToBraces(const QString &text)
{
    // Cuts from the first opening brace to the last closing one. For `Sure: {"subtasks":["a"]}
    // done`, open is 6 and close is 23, so 18 characters remain. Text without such a pair is
    // returned whole, and the JSON parser then rejects it. Two separate objects in one reply are
    // cut as a single span, which does not parse either.
    const qsizetype open = text.indexOf(u'{');
    const qsizetype close = text.lastIndexOf(u'}');
    if (open < 0 || close < open)
        return text;
    return text.mid(open, close - open + 1);
}

// One element that is not a string fails the whole list, while an empty list is a success with no
// strings.
AIResult<QStringList> stringListMember(const QString &text, QLatin1StringView key)
{
    const std::optional<QJsonObject> reply = JsonValues::objectFromJson(cutToBraces(text).toUtf8());
    if (!reply)
        return AIError::decoding(u"the reply is not a JSON object"_s);
    const QJsonValue value = reply->value(key);
    if (!value.isArray())
        return AIError::decoding(u"the reply has no \""_s + key + u"\" list"_s);
    QStringList strings;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &element : array) {
        if (!element.isString())
            return AIError::decoding(u"\""_s + key + u"\" holds a value that is not a string"_s);
        strings.append(element.toString());
    }
    return strings;
}

// A status outside 200-299 is the service's refusal whatever the transport adds to it; only then does a
// transport error count, and an answer without any status was no HTTP answer at all.
AIResult<QString> answerText(const HttpTransport::Answer &answer)
{
    // The order of the checks decides the error. A 404 that also carries a transport error is
    // badResponse; a 200 whose transfer then failed is a network error; no status and no error is
    // badResponse again. The body is read only after all three checks.
    if (answer.tooLarge || (answer.status && (*answer.status < 200 || *answer.status > 299)))
        return OpenRouterSorterError::badResponse;
    if (answer.error != HttpTransport::kNoError)
        return AIError::network(answer.error, answer.errorString);
    if (!answer.status)
        return OpenRouterSorterError::badResponse;
    return firstChoiceContent(answer.body);
}

// Queued even though the result is already known, so that `done` does not run before the call that
// started the operation has returned. The lambda owns both the callback and the result, as the
// caller's copies are gone by then.
template<typename T>
void deliverLater(QObject *context, AITaskClient::Done<T> done, AIResult<T> result)
{
    QMetaObject::invokeMethod(
        context, [done = std::move(done), result = std::move(result)] { done(result); },
        Qt::QueuedConnection);
}

} // namespace

AIResult<QString> OpenRouterTaskSorter::choiceContent(const QByteArray &body)
{
    return firstChoiceContent(body);
}

// Strings that are not ids are skipped and do not fail the reply: one placeholder and one real id
// give a list of one. The result may therefore be empty. It may also hold duplicates or ids that
// were never sent, since nothing here compares it with the tasks.
AIResult<QList<QUuid>> OpenRouterTaskSorter::orderedIDs(const QString &text)
{
    const AIResult<QStringList> strings = stringListMember(text, "ordered_ids"_L1);
    if (!strings.ok())
        return strings.error();
    QList<QUuid> ids;
    for (const QString &candidate : strings.value()) {
        if (const std::optional<QUuid> id = JsonValues::uuidFromString(candidate))
            ids.append(*id);
    }
    return ids;
}

AIResult<QStringList> OpenRouterTaskSorter::subtasks(const QString &text)
{
    return stringListMember(text, "subtasks"_L1);
}

QString OpenRouterTaskSorter::defaultModel()
{
    return u"~anthropic/claude-sonnet-latest"_s;
}

OpenRouterTaskSorter::OpenRouterTaskSorter(std::unique_ptr<HttpTransport> transport, QObject *parent)
    : OpenRouterTaskSorter(std::move(transport), QUrl(kServiceOrigin), parent)
{}

// The endpoint is worked out once here, and every request of this object uses it.
OpenRouterTaskSorter::OpenRouterTaskSorter(std::unique_ptr<HttpTransport> transport,
                                           const QUrl &serviceOrigin, QObject *parent)
    : QObject(parent)
    , m_transport(std::move(transport))
    , m_endpoint(serviceOrigin.resolved(QUrl(kCompletionsPath)))
{}

OpenRouterTaskSorter::~OpenRouterTaskSorter() = default;

void OpenRouterTaskSorter::send(const QString &apiKeyOverride, const QString &model,
                                const QString &systemMessage, const QString &userMessage, double temperature,
                                QObject *context, Done<QString> done)
{
    // The key is looked up for each request, so a changed setting applies from the next one. When
    // there is no key, nothing is posted and the error is delivered through the event loop.
    const AIResult<QString> key = OpenRouterAPIKeyProvider::apiKey(apiKeyOverride);
    if (!key.ok()) {
        deliverLater(context, std::move(done), key);
        return;
    }

    HttpTransport::Request request;
    request.url = m_endpoint;
    // apiKey() has already refused line breaks and other control characters, so the key stays
    // within its one header line.
    request.headers = {
        {"Authorization", "Bearer " + key.value().toUtf8()},
        {"Content-Type", "application/json"},
        {"X-OpenRouter-Title", "Kestrane"},
    };
    request.body = requestBody(model, systemMessage, userMessage, temperature);
    request.maximumAnswerBytes = kMaximumAnswerBytes;
    request.transferTimeoutMilliseconds = kRequestTimeoutMilliseconds;
    // The callback captures only `done` and not this object, so handling the answer touches no
    // member of the sorter.
    m_transport->post(request, context, [done = std::move(done)](const HttpTransport::Answer &answer) {
        done(answerText(answer));
    });
}

void OpenRouterTaskSorter::prioritizedTaskIDs(const TaskList &tasks, const std::optional<QUuid> &activeTaskID,
                                              const QString &mediumGoal, const QString &apiKeyOverride,
                                              const QString &model, QObject *context, Done<QList<QUuid>> done)
{
    send(apiKeyOverride, model, kJsonOnlySystemMessage, priorityMessage(tasks, activeTaskID, mediumGoal),
         kPriorityTemperature, context, [done = std::move(done)](const AIResult<QString> &text) {
             // The error is wrapped anew because the two result types differ: the text result
             // carries a QString, while this operation's carries a list of ids.
             if (!text.ok())
                 return done(text.error());
             done(orderedIDs(text.value()));
         });
}

void OpenRouterTaskSorter::splitTask(const TaskItem &task, const QString &mediumGoal,
                                     const QString &apiKeyOverride, const QString &model, QObject *context,
                                     Done<QStringList> done)
{
    send(apiKeyOverride, model, kJsonOnlySystemMessage, splitMessage(task, mediumGoal), kSplitTemperature,
         context, [done = std::move(done)](const AIResult<QString> &text) {
             // Only a request that succeeded has text to parse; a reply that is not the requested
             // JSON becomes a decoding error in subtasks().
             if (!text.ok())
                 return done(text.error());
             done(subtasks(text.value()));
         });
}

void OpenRouterTaskSorter::chat(const QString &prompt, const TaskList &tasks, const QString &mediumGoal,
                                const QString &apiKeyOverride, const QString &model, QObject *context,
                                Done<QString> done)
{
    send(apiKeyOverride, model, kChatSystemMessage, chatMessage(prompt, tasks, mediumGoal), kChatTemperature,
         context, [done = std::move(done)](const AIResult<QString> &text) {
             if (!text.ok())
                 return done(text.error());
             // The reply is meant for reading, so it is not parsed, only stripped of surrounding
             // white space. A blank reply counts as success with an empty string.
             done(text.value().trimmed());
         });
}

// Uses neither the transport nor the endpoint: the provider's worker thread runs the tool. The key
// found is only handed to `done`, and this object does not keep it.
void OpenRouterTaskSorter::importKeyFromOnePassword(QObject *context, Done<QString> done)
{
    OpenRouterAPIKeyProvider::importFromOnePasswordInBackground(context, std::move(done));
}
