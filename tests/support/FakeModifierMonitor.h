#pragma once

#include "ModifierMonitor.h"

// The window system's modifier reports, sent by the test with report().
class FakeModifierMonitor final : public ModifierMonitor
{
    Q_OBJECT

public:
    using ModifierMonitor::ModifierMonitor;

    bool isAvailable() const override { return true; }
    void report(Qt::KeyboardModifiers modifiers) { Q_EMIT modifiersChanged(modifiers); }
};
