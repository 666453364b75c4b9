#pragma once

#include <QString>

class AITaskClient;
class Clock;
class LoginItemBackend;
class Notifier;
class SecureStore;
class SoundPlayer;
class StateStorage;

// The collaborators of a FocusStore, composed by the application (or by a test, from fakes). Every member is
// non-owning and must outlive the store. The store picks no default: each member it uses must be set, the
// storage and the keyring only when the store is persistent.
struct FocusStoreServices
{
    // The saved document and its set-aside copies.
    StateStorage *storage = nullptr;
    // The API key.
    SecureStore *secureStore = nullptr;
    // The current time for new tasks, completion dates and the start of today.
    Clock *clock = nullptr;
    // Starting at login.
    LoginItemBackend *loginItems = nullptr;
    // The named sounds of the countdown.
    SoundPlayer *sound = nullptr;
    // User notifications of the countdown and the inbox.
    Notifier *notifier = nullptr;
    // The watched inbox folder; empty means InboxWatcher::inboxDirectory().
    QString inboxDirectory;
    // The AI requests and the 1Password import.
    AITaskClient *ai = nullptr;
};
