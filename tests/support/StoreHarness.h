#pragma once

#include "FocusStore.h"
#include "StoreFakes.h"

#include <memory>

// A FocusStore on fakes (see StoreFakes); the inbox is not watched. reload() builds a new store on the same
// storage, as a new launch would.
class StoreHarness : public StoreFakes
{
public:
    // With `document` the storage starts holding it under the store's key.
    explicit StoreHarness(bool loadSavedState = true, const std::optional<QByteArray> &document = {});

    FocusStore &store() { return *m_store; }
    FocusStore *operator->() { return m_store.get(); }
    void reload();
    // The document the storage holds now, or an empty array.
    QByteArray document() const;

    // Runs the pending clearing of the status line as if its six seconds had passed; false when none is
    // pending.
    bool fireStatusClearing();

private:
    bool m_loadSavedState;
    std::unique_ptr<FocusStore> m_store;
};
