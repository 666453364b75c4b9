#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <variant>

// A change the AI suggested in the chat. Nothing is applied until the user confirms the card.
struct AIActionProposal
{
    // Reorder the list by these ids, in answer order.
    struct Sort
    {
        QList<QUuid> ids;
        friend bool operator==(const Sort &, const Sort &) = default;
    };
    // Replace the subtasks of `taskID` with these titles.
    struct Split
    {
        QUuid taskID;
        QStringList titles;
        friend bool operator==(const Split &, const Split &) = default;
    };
    using Action = std::variant<Sort, Split>;

    QUuid id;
    QString title;
    QString detail;
    QStringList items;
    QString confirmTitle;
    Action action;

    friend bool operator==(const AIActionProposal &, const AIActionProposal &) = default;
};
