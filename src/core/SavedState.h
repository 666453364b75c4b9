#pragma once

#include "AIProvider.h"
#include "BlockedApp.h"
#include "TaskList.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

class QIODevice;

// The saved document: one compact JSON object, its keys named like the members below (the key table in
// SavedState.cpp lists each of them once, a setting's as declared in SavedSettings.h). An absent optional
// member is a key that is absent from the document (or null in it). Writing puts the keys in the order below;
// reading ignores unknown keys and does not depend on the order.
struct SavedState
{
    // A task's dates as a document held them, where they were finer than the millisecond a QDateTime
    // keeps: written again as they were read for as long as the task keeps the date they were read as.
    struct ExactDates
    {
        QDateTime createdAt;
        double createdAtSeconds = 0;
        // Invalid when the completion date was exact to the millisecond, or absent.
        QDateTime completedAt;
        double completedAtSeconds = 0;

        friend bool operator==(const ExactDates &, const ExactDates &) = default;
    };

    TaskList tasks;
    std::optional<QUuid> activeTaskID;
    std::optional<QString> mediumGoal;
    std::optional<bool> isTodoListHidden;
    std::optional<bool> isFocusGuardEnabled;
    std::optional<BlockedAppList> blockedApps;
    // The older form of the blocked list: application names. Read, never written.
    std::optional<QStringList> blockedAppNames;
    std::optional<AIProvider> selectedAIProvider;
    // The older place of the API key. Read; written only while the key is not yet safe in the keychain.
    std::optional<QString> apiKeyOverride;
    std::optional<QString> openRouterModel;
    std::optional<bool> codexIntegrationEnabled;
    std::optional<bool> chatGPTIntegrationEnabled;
    std::optional<bool> ollamaIntegrationEnabled;
    std::optional<QString> ollamaBaseURL;
    std::optional<bool> autoSortAfterAdding;
    std::optional<bool> isCompletedSectionExpanded;
    std::optional<bool> isDeferredSectionExpanded;
    std::optional<bool> isQuadrantBoardVisible;
    bool isHardPinned = true;
    std::optional<int> workDurationMinutes;
    std::optional<int> breakDurationMinutes;
    std::optional<bool> launchAtLogin;
    std::optional<bool> sprintNudgesEnabled;
    std::optional<bool> alwaysShowMenubarTimer;
    // Not a key of its own: the dates of "tasks" that were read finer than a millisecond, by task id.
    QHash<QUuid, ExactDates> exactDates;

    // Compact UTF-8 JSON; dates as seconds since 2001-01-01 UTC, UUIDs in upper case.
    QByteArray encode() const;
    // The same bytes into `device`, a piece at a time; false when the device did not take them.
    bool encode(QIODevice &device) const;
    // Strict: not an object, a missing task list or hard-pin flag, a member of the wrong JSON type, an
    // unknown provider text or a task or blocked app that cannot be read gives nothing.
    static std::optional<SavedState> decode(const QByteArray &json);

    friend bool operator==(const SavedState &, const SavedState &) = default;
};
