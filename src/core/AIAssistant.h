#pragma once

#include "AITaskClient.h"
#include "StorePart.h"
#include "TaskItem.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

class ApiKeySetting;
class StoreSettings;
class TaskListState;

// The store's side of the AI help: what goes to the client (the open tasks, the goal, the key setting and
// the model, read when a request starts) and the background priority sort and task split of the panel and
// the settings, which share one busy flag and report through the status line. The chat window asks for
// proposals directly and applies them through the task list.
class AIAssistant : public StorePart
{
    Q_OBJECT

    Q_PROPERTY(bool isSortingTasks READ isSortingTasks WRITE setIsSortingTasks NOTIFY isSortingTasksChanged)

public:
    AIAssistant(TaskListState &tasks, const StoreSettings &settings, const ApiKeySetting &apiKey,
                AITaskClient &client, QObject *parent = nullptr);

    // The busy flag of the priority sort and the split.
    bool isSortingTasks() const { return m_isSortingTasks; }
    void setIsSortingTasks(bool sorting);

    // Requests return at once; `done` runs later on the main thread, never inside the call, and not at all
    // once `context` is gone.

    // A chat answer about the open tasks of every level, in list order.
    void askAssistant(const QString &prompt, QObject *context, AITaskClient::Done<QString> done);
    // A priority order of the open top-level tasks; notEnoughTasks, without a request, below two of them.
    // The stored NOW id is sent as it is.
    void proposePriorityOrderWithLLM(QObject *context, AITaskClient::Done<QList<QUuid>> done);
    // Subtask titles for `task` as passed, untested.
    void proposeSubtasksWithLLM(TaskItem task, QObject *context, AITaskClient::Done<QStringList> done);
    // The background sort and split. While isSortingTasks is set both are ignored. The work starts after the
    // current event, so tasks added in the same event (an approve-all of the inbox) are all sent; the flag
    // is cleared once the result is shown.
    void prioritizeTasksWithLLM();
    void splitTaskWithLLM(TaskItem task);

Q_SIGNALS:
    void isSortingTasksChanged();
    // A busy text for the status line, shown until something replaces it.
    void statusTextSet(const QString &text);

private:
    TaskListState &m_tasks;
    const StoreSettings &m_settings;
    const ApiKeySetting &m_apiKey;
    AITaskClient &m_client;
    bool m_isSortingTasks = false;
};
