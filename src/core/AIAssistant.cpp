/*
 * Collects tasks, goal, key and model for each AI request and passes them to the client. The
 * proposal methods only forward the answer to their caller, while the background sort and split
 * build on them, apply the result to the task list and report it. Both background jobs follow one
 * sequence: set the busy flag, show a busy text, queue the request, then flash the outcome and
 * clear the flag.
 */
#include "AIAssistant.h"

#include "ApiKeySetting.h"
#include "OpenRouterSorterError.h"
#include "StoreSettings.h"
#include "TaskListState.h"

using namespace Qt::StringLiterals;

AIAssistant::AIAssistant(TaskListState &tasks, const StoreSettings &settings, const ApiKeySetting &apiKey,
                         AITaskClient &client, QObject *parent)
    : StorePart(parent)
    , m_tasks(tasks)
    , m_settings(settings)
    , m_apiKey(apiKey)
    , m_client(client)
{}

void AIAssistant::setIsSortingTasks(bool sorting)
{
    assign(m_isSortingTasks, sorting, &AIAssistant::isSortingTasksChanged, false);
}

void AIAssistant::askAssistant(const QString &prompt, QObject *context, AITaskClient::Done<QString> done)
{
    m_client.chat(prompt, m_tasks.openTasks(), m_settings.mediumGoal(), m_apiKey.apiKeyOverride(),
                  m_settings.openRouterModel(), context, std::move(done));
}

void AIAssistant::proposePriorityOrderWithLLM(QObject *context, AITaskClient::Done<QList<QUuid>> done)
{
    const TaskList open = m_tasks.openTopLevelTasks();
    // One task has no order to propose. The error is queued rather than delivered here, so the
    // callback runs after this call has returned, as with a real request, and is dropped if the
    // context is destroyed first.
    if (open.size() < 2) {
        QMetaObject::invokeMethod(
            context, [done = std::move(done)] { done(OpenRouterSorterError::notEnoughTasks); },
            Qt::QueuedConnection);
        return;
    }
    m_client.prioritizedTaskIDs(open, m_tasks.activeTaskID(), m_settings.mediumGoal(),
                                m_apiKey.apiKeyOverride(), m_settings.openRouterModel(), context,
                                std::move(done));
}

void AIAssistant::proposeSubtasksWithLLM(TaskItem task, QObject *context,
                                         AITaskClient::Done<QStringList> done)
{
    m_client.splitTask(task, m_settings.mediumGoal(), m_apiKey.apiKeyOverride(), m_settings.openRouterModel(),
                       context, std::move(done));
}

void AIAssistant::prioritizeTasksWithLLM()
{
    if (m_isSortingTasks)
        return;
    // Raised before the work is queued, so a second call in the same event already finds it set
    // and returns.
    setIsSortingTasks(true);
    Q_EMIT statusTextSet(u"整列中..."_s);
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The tasks are read inside the queued call, not when the sort was asked for. Using
            // this object as context means no callback reaches it after its destruction.
            proposePriorityOrderWithLLM(this, [this](const AIResult<QList<QUuid>> &result) {
                if (result.ok()) {
                    m_tasks.applyPriorityOrder(result.value());
                    Q_EMIT statusFlashed(u"優先順に整列しました"_s);
                } else {
                    Q_EMIT statusFlashed(u"整列できませんでした"_s);
                }
                // Reached on success and failure alike; a path that skipped it would block every
                // later sort and split.
                setIsSortingTasks(false);
            });
        },
        Qt::QueuedConnection);
}

void AIAssistant::splitTaskWithLLM(TaskItem task)
{
    // A subtask is never split further, and a running sort blocks a split just as another split
    // does.
    if (m_isSortingTasks || !task.isTopLevel())
        return;
    setIsSortingTasks(true);
    Q_EMIT statusTextSet(u"分割中..."_s);
    QMetaObject::invokeMethod(
        this,
        [this, task] {
            // The request uses the copy of the task taken at the call, but the answer is attached
            // by id, since the list may have changed in the meantime.
            proposeSubtasksWithLLM(task, this, [this, id = task.id](const AIResult<QStringList> &result) {
                if (result.ok()) {
                    m_tasks.insertSubtasks(result.value(), id);
                    Q_EMIT statusFlashed(u"サブタスクを追加しました"_s);
                } else {
                    Q_EMIT statusFlashed(u"分割できませんでした"_s);
                }
                setIsSortingTasks(false);
            });
        },
        Qt::QueuedConnection);
}
