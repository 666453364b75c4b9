#include "SystemClock.h"

// In UTC: converting a local time to seconds asks the time-zone database on every call, and the saved
// document converts every date of the list on every save.
QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}
