#pragma once

// How close a started work phase is to its end; only ever computed, never stored.
enum class TimerUrgency {
    normal,
    lastFiveMinutes,
    lastMinute,
};
