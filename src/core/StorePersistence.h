#pragma once

#include <QLatin1StringView>
#include <QObject>
#include <QString>

class ApiKeySetting;
class Clock;
class PomodoroCountdown;
class SaveBatching;
class StateStorage;
class StoreSettings;
class TaskListState;

// Writes the saved document whenever a part asks for it and reads it back once at start-up. The document is
// one JSON object under one key of the user's settings, holding the task list, the NOW id and every saved
// setting; the API key is in the keyring instead. A document that cannot be read is set aside before
// anything can replace it, and the store starts as on a first launch.
class StorePersistence : public QObject
{
    Q_OBJECT

public:
    // The settings key of the saved document.
    static constexpr QLatin1StringView storageKey{"Kestrane.State.v1"};

    struct Parts
    {
        TaskListState &tasks;
        PomodoroCountdown &countdown;
        StoreSettings &settings;
        ApiKeySetting &apiKey;
    };

    // Without `storage` nothing is ever read or written.
    StorePersistence(StateStorage *storage, Clock &clock, SaveBatching &batching, Parts parts,
                     QObject *parent = nullptr);

    bool isEnabled() const { return m_storage != nullptr; }

    // Reads the document (or seeds a first launch) into the parts, then mirrors the login item and sets up
    // a full work phase. Writes nothing, unless a key had to be moved out of an older document.
    void load();
    // Writes the whole document, unless loading is under way, a batch is open (the write then happens when
    // it closes) or an unreadable document could not be set aside.
    void save();

private:
    StateStorage *m_storage = nullptr;
    Clock &m_clock;
    SaveBatching &m_batching;
    Parts m_parts;
    bool m_isRestoringState = false;
    // Saving is switched off for the rest of the run when an unreadable document could not be set aside,
    // so that its bytes are never overwritten.
    bool m_savingBlocked = false;
    bool m_lastSaveFailed = false;
};
