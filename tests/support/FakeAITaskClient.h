#pragma once

#include "AITaskClient.h"

#include <QList>
#include <QObject>
#include <QPointer>

// Records every request and holds it until the test answers it, so a test decides exactly when an answer
// arrives (and can check what happens in between). Answers go to the oldest open request of their kind and
// are dropped when its context is gone, as with the real client.
class FakeAITaskClient : public QObject, public AITaskClient
{
    Q_OBJECT

public:
    enum class Kind {
        priority,
        split,
        chat,
        import,
    };

    struct Call
    {
        Kind kind = Kind::priority;
        TaskList tasks{};
        std::optional<QUuid> activeTaskID{};
        TaskItem task{};
        QString prompt{};
        QString mediumGoal{};
        QString apiKeyOverride{};
        QString model{};
    };

    using QObject::QObject;

    const QList<Call> &calls() const { return m_calls; }
    int openCount(Kind kind) const;

    // Each returns false when no request of that kind is open.
    bool answerPriority(const AIResult<QList<QUuid>> &result);
    bool answerSplit(const AIResult<QStringList> &result);
    bool answerChat(const AIResult<QString> &result);
    bool answerImport(const AIResult<QString> &result);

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
    template<typename T>
    struct Open
    {
        QPointer<QObject> context;
        Done<T> done;
    };

    template<typename T>
    static bool answer(QList<Open<T>> &open, const AIResult<T> &result);
    template<typename T>
    void record(Call call, QList<Open<T>> &open, QObject *context, Done<T> done);

    QList<Call> m_calls;
    QList<Open<QList<QUuid>>> m_priority;
    QList<Open<QStringList>> m_split;
    QList<Open<QString>> m_chat;
    QList<Open<QString>> m_import;
};
