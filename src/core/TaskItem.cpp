#include "TaskItem.h"

#include "JsonValues.h"

using namespace Qt::StringLiterals;

TaskItem TaskItem::make(const QString &title, const QDateTime &now)
{
    TaskItem task;
    task.id = QUuid::createUuid();
    task.title = title;
    task.createdAt = now;
    return task;
}

TaskItem TaskItem::makeSubtask(const TaskItem &parent, const QString &title, const QDateTime &now)
{
    TaskItem task = make(title, now);
    task.parentID = parent.id;
    task.isDeferred = parent.isDeferred;
    task.quadrant = parent.quadrant;
    return task;
}

QJsonObject TaskItem::toJson() const
{
    QJsonObject object;
    object.insert("id"_L1, JsonValues::uuidToString(id));
    object.insert("title"_L1, title);
    object.insert("isDone"_L1, isDone);
    object.insert("createdAt"_L1, JsonValues::dateToJson(createdAt));
    if (completedAt)
        object.insert("completedAt"_L1, JsonValues::dateToJson(*completedAt));
    if (parentID)
        object.insert("parentID"_L1, JsonValues::uuidToString(*parentID));
    object.insert("isExpanded"_L1, isExpanded);
    object.insert("isDeferred"_L1, isDeferred);
    object.insert("quadrant"_L1, TaskQuadrants::rawValue(quadrant));
    return object;
}

std::optional<TaskItem> TaskItem::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();

    TaskItem task;
    std::optional<bool> expanded;
    std::optional<bool> deferred;
    std::optional<QString> quadrantRaw;
    if (!JsonValues::readUuid(object, "id"_L1, task.id) ||
        !JsonValues::readString(object, "title"_L1, task.title) ||
        !JsonValues::readBool(object, "isDone"_L1, task.isDone) ||
        !JsonValues::readDate(object, "createdAt"_L1, task.createdAt) ||
        !JsonValues::readOptionalDate(object, "completedAt"_L1, task.completedAt) ||
        !JsonValues::readOptionalUuid(object, "parentID"_L1, task.parentID) ||
        !JsonValues::readOptionalBool(object, "isExpanded"_L1, expanded) ||
        !JsonValues::readOptionalBool(object, "isDeferred"_L1, deferred) ||
        !JsonValues::readOptionalString(object, "quadrant"_L1, quadrantRaw))
        return std::nullopt;

    task.isExpanded = expanded.value_or(false);
    task.isDeferred = deferred.value_or(false);
    if (quadrantRaw) {
        const auto quadrant = TaskQuadrants::fromRawValue(*quadrantRaw);
        if (!quadrant)
            return std::nullopt;
        task.quadrant = *quadrant;
    }
    return task;
}
