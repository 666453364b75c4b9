#pragma once

#include "SavedState.h"

#include <QLatin1StringView>
#include <QObject>
#include <QString>

class ApiKeySetting;
class Clock;
class Notifier;
class PomodoroCountdown;
class SaveBatching;
class StateStorage;
class StoreSettings;
class TaskListState;

// Writes the saved document whenever a part asks for it and reads it back once at start-up. The document is
// one JSON object under one key of the user's settings, holding the task list, the NOW id and every saved
// setting; the API key is in the keyring instead. A document that cannot be decoded is set aside before
// anything can replace it, and the store starts as on a first launch. Settings that exist but cannot be read
// at all are no first launch: the store starts from its defaults and writes nothing in this run.
class StorePersistence : public QObject
{
    Q_OBJECT

    Q_PROPERTY(bool isSaveFailing READ isSaveFailing NOTIFY isSaveFailingChanged)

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
    StorePersistence(StateStorage *storage, Clock &clock, Notifier &notifier, SaveBatching &batching,
                     Parts parts, QObject *parent = nullptr);

    bool isEnabled() const { return m_storage != nullptr; }
    // The latest change is not on disk: its save failed, or saving is off for this run. Every change saves
    // the whole document again, so the next one that can be written ends this.
    bool isSaveFailing() const { return m_isSaveFailing; }

    // Reads the document (or seeds a first launch) into the parts, then mirrors the login item and sets up
    // a full work phase. Writes nothing, unless a key had to be moved out of an older document. When what
    // was stored could not be taken as it is (set aside, or not readable at all), the user is notified.
    void load();
    // What the status line says about that after loading, or an empty text when all was well.
    QString loadNotice() const { return m_loadNotice; }
    // Writes the whole document, unless loading is under way, a batch is open (the write then happens when
    // it closes) or an unreadable document could not be set aside.
    void save();

Q_SIGNALS:
    void isSaveFailingChanged();
    // Each save that did not reach the disk.
    void saveFailed();

private:
    void setSaveFailing(bool failing);
    // Keeps the stored bytes aside before anything can replace them; false when that failed and saving is
    // now off for this run.
    bool setAside(const QByteArray &stored, bool repeated);
    void tellUser(const QString &status, const QString &title, const QString &body);

    StateStorage *m_storage = nullptr;
    Clock &m_clock;
    Notifier &m_notifier;
    SaveBatching &m_batching;
    Parts m_parts;
    bool m_isRestoringState = false;
    // Saving is switched off for the rest of the run when the stored values cannot be read, or when an
    // undecodable document could not be set aside, so that what is stored is never overwritten.
    bool m_savingBlocked = false;
    bool m_isSaveFailing = false;
    QString m_loadNotice;
    // The loaded dates that a QDateTime cannot hold exactly, so that saving does not round them.
    QHash<QUuid, SavedState::ExactDates> m_exactDates;
};
