#pragma once

#include "ModifierMonitor.h"

class LogSink;

// Where the window system gives no global modifier state: never reports anything. The first instance of
// the process says so in the log.
class NullModifierMonitor final : public ModifierMonitor
{
    Q_OBJECT

public:
    explicit NullModifierMonitor(LogSink &log, QObject *parent = nullptr);

    bool isAvailable() const override { return false; }
};
