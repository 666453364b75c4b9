#pragma once

#include "FakeAITaskClient.h"
#include "FakeLoginItems.h"
#include "FakeNotifier.h"
#include "FakeSecureStore.h"
#include "FakeSoundPlayer.h"
#include "FakeStateStorage.h"
#include "FixedClock.h"
#include "FocusStoreServices.h"
#include "SystemClock.h"

// Every collaborator of a FocusStore as a fake, so that a store touches none of the user's files, keyring,
// sounds, notifications or network: in-memory storage and keyring, a clock fixed at local noon of a known
// day (or the machine's own), a login item that is not registered, and recording sound, notifier and AI
// client. Must outlive the stores made on it.
class StoreFakes
{
public:
    StoreFakes();

    // One set for the whole test process, for tests that look at none of the fakes.
    static StoreFakes &shared();

    // Every fake, on the fixed clock.
    FocusStoreServices services();
    // The same, but new tasks and "today" follow the machine's clock.
    FocusStoreServices servicesOnSystemClock();
    // `given` with every member it leaves empty taken from these fakes (the clock from the machine's).
    FocusStoreServices complete(FocusStoreServices given);

    FakeStateStorage storage;
    FakeSecureStore keychain;
    FixedClock clock;
    SystemClock systemClock;
    FakeLoginItems loginItems;
    FakeSoundPlayer sound;
    FakeNotifier notifier;
    FakeAITaskClient ai;
};
