/*
 * Hands a store its collaborators as pointers into this object. complete() keeps each pointer the
 * caller set and fills the null ones, and the two services methods differ only in whether they set
 * the clock first.
 */
#include "StoreFakes.h"

StoreFakes::StoreFakes()
    : clock(QDateTime(QDate(2024, 5, 10), QTime(12, 0)))
{}

StoreFakes &StoreFakes::shared()
{
    static StoreFakes fakes;
    return fakes;
}

FocusStoreServices StoreFakes::servicesOnSystemClock()
{
    return complete({});
}

FocusStoreServices StoreFakes::services()
{
    FocusStoreServices given;
    // Set beforehand, because complete() would otherwise fill in systemClock.
    given.clock = &clock;
    return complete(given);
}

FocusStoreServices StoreFakes::complete(FocusStoreServices given)
{
    if (!given.storage)
        given.storage = &storage;
    if (!given.secureStore)
        given.secureStore = &keychain;
    if (!given.clock)
        given.clock = &systemClock;
    if (!given.loginItems)
        given.loginItems = &loginItems;
    if (!given.sound)
        given.sound = &sound;
    if (!given.notifier)
        given.notifier = &notifier;
    if (!given.ai)
        given.ai = &ai;
    return given;
}
