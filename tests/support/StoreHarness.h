#pragma once

#include "FakeSecureStore.h"
#include "FakeStateStorage.h"
#include "FixedClock.h"
#include "FocusStore.h"

#include <memory>

// A FocusStore on fakes: in-memory storage and keychain, and a clock fixed at local noon of a known day.
// The inbox is not watched. reload() builds a new store on the same storage, as a new launch would.
class StoreHarness
{
public:
    // With `document` the storage starts holding it under the store's key.
    explicit StoreHarness(bool loadSavedState = true, const std::optional<QByteArray> &document = {});

    FocusStore &store() { return *m_store; }
    FocusStore *operator->() { return m_store.get(); }
    FocusStoreServices services();
    void reload();
    // The document the storage holds now, or an empty array.
    QByteArray document() const;

    // Runs the pending clearing of the status line as if its six seconds had passed; false when none is
    // pending.
    bool fireStatusClearing();

    FakeStateStorage storage;
    FakeSecureStore keychain;
    FixedClock clock;

private:
    bool m_loadSavedState;
    std::unique_ptr<FocusStore> m_store;
};
