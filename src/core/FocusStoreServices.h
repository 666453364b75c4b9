#pragma once

class Clock;
class SecureStore;
class StateStorage;

// The collaborators of a FocusStore. Every member is non-owning; a null member makes the store create the
// real default, parented to itself. Tests hand in fakes so that no user file, keyring or clock is touched.
struct FocusStoreServices {
    // The saved document and its set-aside copies; the default is the application's settings file.
    StateStorage *storage = nullptr;
    // The API key; the default is the desktop's Secret Service.
    SecureStore *secureStore = nullptr;
    // The current time for new tasks, completion dates and the start of today.
    Clock *clock = nullptr;
};
