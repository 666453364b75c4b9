#pragma once

#include "Workspace.h"

#include <QList>

// A desktop whose frontmost application the test sets; hiding is recorded, and takes the application out
// of the front only when hideClearsFront is set. isHidden() answers hiddenAnswer: by default it cannot tell.
class FakeWorkspace final : public Workspace
{
    Q_OBJECT

public:
    using Workspace::Workspace;

    std::optional<RunningApplication> frontmostApplication() override { return front; }
    void hide(const RunningApplication &application) override
    {
        hidden.append(application);
        if (hideClearsFront)
            front.reset();
    }

    std::optional<bool> isHidden(const RunningApplication &) override { return hiddenAnswer; }

    std::optional<RunningApplication> front;
    std::optional<bool> hiddenAnswer;
    bool hideClearsFront = false;
    QList<RunningApplication> hidden;
};
