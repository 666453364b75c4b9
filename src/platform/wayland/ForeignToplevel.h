#pragma once

#include <QString>

// One toplevel window as the compositor reports it to a task bar, as of the last complete update.
struct ForeignToplevel
{
    // Numbered by this process in the order the compositor announced them, never reused.
    quint64 id = 0;
    QString appId;
    QString title;
    bool activated = false;
    bool minimized = false;

    friend bool operator==(const ForeignToplevel &, const ForeignToplevel &) = default;
};
