#pragma once

#include "FocusStoreOptions.h"
#include "FocusStoreServices.h"
#include "InboxItem.h"
#include "SaveBatching.h"
#include "TaskItem.h"
#include "TaskQuadrant.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <optional>

class AIAssistant;
class ApiKeySetting;
class InboxQueue;
class PomodoroCountdown;
class QTimer;
class StorePersistence;
class StoreSettings;
class TaskListState;

// The one store of the process, as callers see it: a facade over its parts, each a child QObject with its
// own properties and NOTIFY signals. Callers reach the part they need (taskList(), countdown(), inbox(),
// apiKey(), assistant(), settings()) and use it directly; the store itself keeps only the rules that span
// parts: adding through the composer (with the automatic sort), deferring (which opens the later section),
// approving inbox items, the status line with its clearing, ghost mode and the composer's focus.
//
// Every part asks for the saved document to be written before it publishes a change of a saved property,
// so an observer always finds the change already saved. storeChanged() follows any change of any part and
// of the undo history: observers that redraw the whole store listen to that one.
class FocusStore : public QObject
{
    Q_OBJECT

    Q_PROPERTY(std::optional<QUuid> subtaskComposerParentID READ subtaskComposerParentID WRITE
                   setSubtaskComposerParentID NOTIFY subtaskComposerParentIDChanged)
    Q_PROPERTY(QString sortStatus READ sortStatus WRITE setSortStatus NOTIFY sortStatusChanged)
    Q_PROPERTY(int composerFocusToken READ composerFocusToken WRITE setComposerFocusToken NOTIFY
                   composerFocusTokenChanged)

public:
    // The services must outlive the store (see FocusStoreServices).
    explicit FocusStore(const FocusStoreServices &services, FocusStoreOptions options = {},
                        QObject *parent = nullptr);
    ~FocusStore() override;

    // ---- The parts ------------------------------------------------------------------------------------

    TaskListState &taskList() { return *m_tasks; }
    const TaskListState &taskList() const { return *m_tasks; }
    PomodoroCountdown &countdown() { return *m_countdown; }
    const PomodoroCountdown &countdown() const { return *m_countdown; }
    InboxQueue &inbox() { return *m_inbox; }
    const InboxQueue &inbox() const { return *m_inbox; }
    ApiKeySetting &apiKey() { return *m_apiKey; }
    const ApiKeySetting &apiKey() const { return *m_apiKey; }
    AIAssistant &assistant() { return *m_assistant; }
    const AIAssistant &assistant() const { return *m_assistant; }
    StoreSettings &settings() { return *m_settings; }
    const StoreSettings &settings() const { return *m_settings; }

    // ---- The composer and the status line -------------------------------------------------------------

    // The task whose subtask the composer is adding; none: a new top-level task.
    std::optional<QUuid> subtaskComposerParentID() const { return m_subtaskComposerParentID; }
    void setSubtaskComposerParentID(std::optional<QUuid> id);
    // The status line; empty means no message.
    QString sortStatus() const { return m_sortStatus; }
    // A direct write: it neither starts nor cancels the clearing of the line (see flashStatus()).
    void setSortStatus(const QString &status);
    // Only ever grows by one; the panel gives its composer the keyboard focus at each change.
    int composerFocusToken() const { return m_composerFocusToken; }
    void setComposerFocusToken(int token);
    // Shows `message` and clears it six seconds later, together with the delete-undo offer. A newer flash
    // restarts the six seconds. While changes cannot be saved the line says so (after each failed save and
    // instead of the clearing) until a save succeeds.
    void flashStatus(const QString &message);

    // ---- Rules across the parts -----------------------------------------------------------------------

    void exitGhostMode();
    // Shows the list, switches the composer to new top-level tasks and moves the focus token.
    void requestTodoInput();
    // Shows the list, expands the task and points the composer at it. Ignored for a subtask, a deferred task
    // or a task that is not in the list.
    void beginAddSubtask(QUuid id);
    // Adds a top-level task at the top, or, with a parent (the argument, else the composer's), a subtask. A
    // new top-level task starts the AI priority sort while the automatic sort is on.
    void addTask(const QString &title, bool makeActive = false, std::optional<QUuid> parentID = {});
    // Defers the task with its subtasks to `quadrant` and opens the later section.
    void deferTask(QUuid id, TaskQuadrant quadrant);
    // Adds the item's text as a new top-level task (also while the composer is adding a subtask) and deletes
    // its file.
    void approveInboxItem(InboxItem item, bool makeActive = false);
    // Adds every item, oldest first, so that the newest ends at the top of the list.
    void approveAllInboxItems();

Q_SIGNALS:
    void storeChanged();

    void subtaskComposerParentIDChanged();
    void sortStatusChanged();
    void composerFocusTokenChanged();

private:
    template<typename T>
    void assign(T &field, const T &value, void (FocusStore::*changed)());
    void clearStatusAndOffer();

    SaveBatching m_batching;
    TaskListState *m_tasks = nullptr;
    StoreSettings *m_settings = nullptr;
    ApiKeySetting *m_apiKey = nullptr;
    PomodoroCountdown *m_countdown = nullptr;
    InboxQueue *m_inbox = nullptr;
    AIAssistant *m_assistant = nullptr;
    StorePersistence *m_persistence = nullptr;

    std::optional<QUuid> m_subtaskComposerParentID;
    QString m_sortStatus;
    int m_composerFocusToken = 0;
    // The pending clearing of the status line.
    QTimer *m_statusClearTimer = nullptr;
};
