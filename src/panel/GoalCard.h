#pragma once

#include "RoundedCard.h"

#include <functional>

class GrowingTextField;

// The goal card: the medium-term goal edited in place, written back on every keystroke.
class GoalCard : public RoundedCard
{
    Q_OBJECT

public:
    explicit GoalCard(QWidget *parent = nullptr);

    void setGoalEdited(std::function<void(const QString &)> edited);
    void setUndoHandlers(std::function<void()> undo, std::function<void()> redo);
    // Shows a goal set elsewhere; the field's own edits come back unchanged and leave the cursor alone.
    void setGoal(const QString &goal);

    GrowingTextField *field() const { return m_field; }

private:
    GrowingTextField *m_field = nullptr;
    std::function<void(const QString &)> m_edited;
};
