#pragma once

#include <QString>
#include <QUuid>

// One entry of the AI chat transcript. Kept only in memory.
struct AIChatMessage
{
    enum class Role {
        user,
        assistant,
    };

    QUuid id;
    Role role = Role::assistant;
    QString text;

    static AIChatMessage make(Role role, const QString &text) { return {QUuid::createUuid(), role, text}; }

    friend bool operator==(const AIChatMessage &, const AIChatMessage &) = default;
};
