#pragma once

#include <QString>

class AITaskClient;
class Clock;
class LoginItemBackend;
class Notifier;
class SecureStore;
class SoundPlayer;
class StateStorage;

// The collaborators of a FocusStore. Every member is non-owning; a null member makes the store create the
// real default, parented to itself. Tests hand in fakes so that no user file, keyring or clock is touched.
struct FocusStoreServices
{
    // The saved document and its set-aside copies; the default is the application's settings file.
    StateStorage *storage = nullptr;
    // The API key; the default is the desktop's Secret Service.
    SecureStore *secureStore = nullptr;
    // The current time for new tasks, completion dates and the start of today.
    Clock *clock = nullptr;
    // Starting at login; the default is the desktop's autostart entry for this program.
    LoginItemBackend *loginItems = nullptr;
    // The named sounds; the default is the desktop's sound theme.
    SoundPlayer *sound = nullptr;
    // User notifications; the default is the process's notifier (AppNotifier::shared()).
    Notifier *notifier = nullptr;
    // The watched inbox folder; empty means InboxWatcher::inboxDirectory().
    QString inboxDirectory;
    // The AI requests and the 1Password import; the default is the OpenRouter client, made on first use.
    AITaskClient *ai = nullptr;
};
