#pragma once

#include "TaskQuadrant.h"

#include <QDateTime>
#include <QJsonObject>
#include <QLatin1StringView>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUuid>
#include <optional>

// One task of the flat task list. A subtask names its top-level parent by `parentID`; a family shares
// `isDeferred` and `quadrant`. The list holds each task as a shared value (TaskList).
struct TaskItem
{
    QUuid id;
    QString title;
    bool isDone = false;
    QDateTime createdAt;
    std::optional<QDateTime> completedAt;
    std::optional<QUuid> parentID;
    bool isExpanded = false;
    bool isDeferred = false;
    TaskQuadrant quadrant = TaskQuadrant::notUrgentNotImportant;

    // The JSON keys of a task, named like the fields; written and read only through these.
    struct Keys
    {
        static constexpr QLatin1StringView id{"id"};
        static constexpr QLatin1StringView title{"title"};
        static constexpr QLatin1StringView isDone{"isDone"};
        static constexpr QLatin1StringView createdAt{"createdAt"};
        static constexpr QLatin1StringView completedAt{"completedAt"};
        static constexpr QLatin1StringView parentID{"parentID"};
        static constexpr QLatin1StringView isExpanded{"isExpanded"};
        static constexpr QLatin1StringView isDeferred{"isDeferred"};
        static constexpr QLatin1StringView quadrant{"quadrant"};
    };

    // A new top-level task: a fresh random id, not done, created at `now`.
    static TaskItem make(const QString &title, const QDateTime &now);
    // A new subtask of `parent`, sharing its deferral and quadrant.
    static TaskItem makeSubtask(const TaskItem &parent, const QString &title, const QDateTime &now);

    bool isOpen() const { return !isDone && !isDeferred; }
    bool isTopLevel() const { return !parentID.has_value(); }

    QJsonObject toJson() const;
    // Strict: a missing required member, a member of the wrong JSON type or an unknown quadrant fails.
    static std::optional<TaskItem> fromJson(const QJsonValue &value);

    friend bool operator==(const TaskItem &, const TaskItem &) = default;
};

Q_DECLARE_METATYPE(TaskItem)
