#pragma once

#include "AITaskClient.h"
#include "HttpTransport.h"

#include <QObject>
#include <QUrl>
#include <memory>

// The client of OpenRouter's chat-completions service: one POST per call, no retry, no cache, no logging.
// The HTTP exchange is the transport's; callbacks come back on the thread of the caller's context object.
// The key is resolved per call and goes only into the Authorization header of a request to the fixed
// service origin (the transport follows redirects only within that origin).
class OpenRouterTaskSorter : public QObject, public AITaskClient
{
    Q_OBJECT

public:
    // Sent when the caller's model is empty.
    static QString defaultModel();
    static constexpr int kRequestTimeoutMilliseconds = 60'000;
    // An answer longer than this is no answer to what was asked: the request fails as badResponse, and no
    // more than this much of it is ever held in memory.
    static constexpr qsizetype kMaximumAnswerBytes = 4 * 1024 * 1024;

    // Decoding the service's answers, which are outside input. The first choice's message content from the
    // body of a successful response; then, from that text, the list that was asked for, read from its first
    // "{" to its last "}" (the ids keep only those in the hyphenated UUID form).
    static AIResult<QString> choiceContent(const QByteArray &body);
    static AIResult<QList<QUuid>> orderedIDs(const QString &text);
    static AIResult<QStringList> subtasks(const QString &text);

    explicit OpenRouterTaskSorter(std::unique_ptr<HttpTransport> transport, QObject *parent = nullptr);
    // For tests: the scheme, host and port of a local stand-in for the service. Nothing a user can set
    // reaches this constructor.
    OpenRouterTaskSorter(std::unique_ptr<HttpTransport> transport, const QUrl &serviceOrigin,
                         QObject *parent);
    ~OpenRouterTaskSorter() override;

    void prioritizedTaskIDs(const TaskList &tasks, const std::optional<QUuid> &activeTaskID,
                            const QString &mediumGoal, const QString &apiKeyOverride, const QString &model,
                            QObject *context, Done<QList<QUuid>> done) override;
    void splitTask(const TaskItem &task, const QString &mediumGoal, const QString &apiKeyOverride,
                   const QString &model, QObject *context, Done<QStringList> done) override;
    void chat(const QString &prompt, const TaskList &tasks, const QString &mediumGoal,
              const QString &apiKeyOverride, const QString &model, QObject *context,
              Done<QString> done) override;
    void importKeyFromOnePassword(QObject *context, Done<QString> done) override;

private:
    // Resolves the key, posts the body and hands the first choice's text (or the failure) to `done`.
    void send(const QString &apiKeyOverride, const QString &model, const QString &systemMessage,
              const QString &userMessage, double temperature, QObject *context, Done<QString> done);

    std::unique_ptr<HttpTransport> m_transport;
    QUrl m_endpoint;
};
