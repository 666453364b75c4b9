/*
 * Builds tasks and converts them to and from their JSON form. toJson() leaves out the optional
 * members that are unset, and fromJson() fills such gaps with defaults but rejects the whole task
 * on any member it cannot read.
 */
#include "TaskItem.h"

#include "JsonValues.h"

using namespace Qt::StringLiterals;

TaskItem TaskItem::make(const QString &title, const QDateTime &now)
{
    // Whatever is not set here keeps its default from the struct, so the task starts collapsed,
    // not deferred and without a parent.
    TaskItem task;
    task.id = QUuid::createUuid();
    task.title = title;
    task.createdAt = now;
    return task;
}

TaskItem TaskItem::makeSubtask(const TaskItem &parent, const QString &title, const QDateTime &now)
{
    TaskItem task = make(title, now);
    // The parent's own parentID is not looked at, so pass a top-level task to keep families one
    // level deep.
    task.parentID = parent.id;
    task.isDeferred = parent.isDeferred;
    task.quadrant = parent.quadrant;
    return task;
}

QJsonObject TaskItem::toJson() const
{
    QJsonObject object;
    object.insert(Keys::id, JsonValues::uuidToString(id));
    object.insert(Keys::title, title);
    object.insert(Keys::isDone, isDone);
    object.insert(Keys::createdAt, JsonValues::dateToJson(createdAt));
    if (completedAt)
        object.insert(Keys::completedAt, JsonValues::dateToJson(*completedAt));
    if (parentID)
        object.insert(Keys::parentID, JsonValues::uuidToString(*parentID));
    object.insert(Keys::isExpanded, isExpanded);
    object.insert(Keys::isDeferred, isDeferred);
    object.insert(Keys::quadrant, TaskQuadrants::rawValue(quadrant));
    return object;
}

std::optional<TaskItem> TaskItem::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();

    TaskItem task;
    // Read into optionals first, so that an absent member can be told from a stored one.
    std::optional<bool> expanded;
    std::optional<bool> deferred;
    std::optional<QString> quadrantRaw;
    // The first failing read ends the chain; the half-filled task is dropped and never reaches the
    // caller.
    if (!JsonValues::read(object, Keys::id, task.id) || !JsonValues::read(object, Keys::title, task.title) ||
        !JsonValues::read(object, Keys::isDone, task.isDone) ||
        !JsonValues::read(object, Keys::createdAt, task.createdAt) ||
        !JsonValues::readOptional(object, Keys::completedAt, task.completedAt) ||
        !JsonValues::readOptional(object, Keys::parentID, task.parentID) ||
        !JsonValues::readOptional(object, Keys::isExpanded, expanded) ||
        !JsonValues::readOptional(object, Keys::isDeferred, deferred) ||
        !JsonValues::readOptional(object, Keys::quadrant, quadrantRaw))
        return std::nullopt;

    task.isExpanded = expanded.value_or(false);
    task.isDeferred = deferred.value_or(false);
    // Without a stored quadrant the task stays notUrgentNotImportant; a stored but unknown one
    // fails instead of quietly becoming that default.
    if (quadrantRaw) {
        const auto quadrant = TaskQuadrants::fromRawValue(*quadrantRaw);
        if (!quadrant)
            return std::nullopt;
        task.quadrant = *quadrant;
    }
    return task;
}
