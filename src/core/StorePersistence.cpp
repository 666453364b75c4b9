#include "StorePersistence.h"

#include "ApiKeySetting.h"
#include "Clock.h"
#include "DebugLog.h"
#include "Notifier.h"
#include "PomodoroCountdown.h"
#include "SaveBatching.h"
#include "SavedSettings.h"
#include "SavedState.h"
#include "StateStorage.h"
#include "StoreSettings.h"
#include "TaskListState.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

QString boolText(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

} // namespace

StorePersistence::StorePersistence(StateStorage *storage, Clock &clock, Notifier &notifier,
                                   SaveBatching &batching, Parts parts, QObject *parent)
    : QObject(parent)
    , m_storage(storage)
    , m_clock(clock)
    , m_notifier(notifier)
    , m_batching(batching)
    , m_parts(parts)
{
    m_batching.setWrite([this] { save(); });
    for (StorePart *part :
         {static_cast<StorePart *>(&parts.tasks), static_cast<StorePart *>(&parts.countdown),
          static_cast<StorePart *>(&parts.settings), static_cast<StorePart *>(&parts.apiKey)})
        connect(part, &StorePart::saveRequested, this, &StorePersistence::save);
}

void StorePersistence::load()
{
    TaskListState &tasks = m_parts.tasks;
    PomodoroCountdown &countdown = m_parts.countdown;
    StoreSettings &settings = m_parts.settings;
    m_isRestoringState = true;

    for (const QString &leftover : m_storage->removeLeftovers())
        DebugLog::store().info(u"removed "_s + leftover + u", left by a save that did not finish"_s);

    std::optional<SavedState> state;
    const QString readFailure = m_storage->readFailure();
    if (!readFailure.isEmpty()) {
        // The saved tasks may well be in there: seeding a first launch and saving over it would lose them.
        m_savingBlocked = true;
        DebugLog::store().error(u"saved state cannot be read ("_s + readFailure +
                                u"); starting without it, and changes will not be saved in this run"_s);
        tellUser(
            u"⚠️ 設定ファイルを読み込めませんでした（変更は保存されません）"_s,
            u"⚠️ 設定ファイルを読み込めませんでした"_s,
            u"この起動中の変更は保存されません。ファイルの種類と読み取り権限を確認してください。"_s);
    } else if (const std::optional<QByteArray> stored = m_storage->value(QString(storageKey));
               stored && !stored->isEmpty()) {
        // An empty value holds nothing to lose: that is a first launch.
        const StateStorage::ValueForm form = m_storage->valueForm(QString(storageKey));
        if (form != StateStorage::ValueForm::foreign)
            state = SavedState::decode(*stored);
        if (form == StateStorage::ValueForm::repeated) {
            // Only one of the documents can be read; the next save would drop the others.
            if (!setAside(*stored, true))
                state.reset();
        } else if (!state) {
            setAside(*stored, false);
        }
    }

    QString legacyKey;
    if (state) {
        m_exactDates = state->exactDates;
        tasks.setTasks(state->tasks);
        tasks.setActiveTaskID(state->activeTaskID);
        SavedSettings::restore(*state, settings, countdown);
        legacyKey = state->apiKeyOverride.value_or(QString());
        if (!legacyKey.isEmpty())
            m_parts.apiKey.restoreLegacyKey(legacyKey);
        // A hand-edited list may break the list's rules; the repaired list is written at the next change.
        tasks.repairListRules();
        // A NOW id that names a deferred task would keep the later area's task pinned.
        tasks.repairActiveTaskID();
    } else if (readFailure.isEmpty()) {
        const QDateTime now = m_clock.now();
        const TaskList seed{TaskItem::make(u"今やることをここに固定"_s, now),
                            TaskItem::make(u"忘れたくない小タスクを追加"_s, now)};
        tasks.setTasks(seed);
        tasks.setActiveTaskID(seed.first().id);
        settings.setMediumGoal(u"今週の軸を決める"_s);
    }

    // The key kept in the keyring counts on every path, also when the document was missing or unreadable.
    if (legacyKey.isEmpty())
        m_parts.apiKey.readFromKeyring();

    settings.readLaunchAtLoginFromSession();
    countdown.setRemainingSeconds(countdown.workDurationMinutes() * 60);

    if (!readFailure.isEmpty()) {
        // Logged above.
    } else if (state) {
        DebugLog::store().info(u"loaded tasks="_s + QString::number(tasks.tasks().size()) + u" open="_s +
                               QString::number(tasks.openTaskCount()) + u" work="_s +
                               QString::number(countdown.workDurationMinutes()) + u"m break="_s +
                               QString::number(countdown.breakDurationMinutes()) + u"m login="_s +
                               boolText(settings.launchAtLogin()));
    } else {
        DebugLog::store().info(u"loaded defaults (first launch)"_s);
    }

    m_isRestoringState = false;

    if (!legacyKey.isEmpty())
        m_parts.apiKey.migrateLegacyKey(legacyKey);
}

void StorePersistence::save()
{
    if (!m_storage || m_isRestoringState)
        return;
    if (m_batching.defer())
        return;
    if (m_savingBlocked) {
        setSaveFailing(true);
        return;
    }

    const TaskListState &tasks = m_parts.tasks;
    const PomodoroCountdown &countdown = m_parts.countdown;
    const StoreSettings &settings = m_parts.settings;
    SavedState state;
    state.tasks = tasks.tasks();
    state.activeTaskID = tasks.activeTaskID();
    SavedSettings::write(state, settings, countdown);
    // An older document's key stays where it was until the keyring has taken it, so that a failed keyring
    // write cannot lose it.
    if (!m_parts.apiKey.legacyDocumentKey().isEmpty())
        state.apiKeyOverride = m_parts.apiKey.legacyDocumentKey();
    state.exactDates = m_exactDates;

    const bool written =
        m_storage->setValueFrom(QString(storageKey), [&state](QIODevice &out) { return state.encode(out); });
    if (!written && !m_isSaveFailing)
        DebugLog::store().error(u"saved state could not be written; the next change tries again"_s);
    setSaveFailing(!written);
}

bool StorePersistence::setAside(const QByteArray &stored, bool repeated)
{
    // The bytes may be a newer version's document or a hand edit: keep them for the user before anything
    // can replace them. The content itself may hold a key, so it is never logged.
    const QString copy = m_storage->setAside(QString(storageKey), stored, m_clock.now());
    if (copy.isEmpty()) {
        m_savingBlocked = true;
        DebugLog::store().error(repeated
                                    ? u"saved state is stored more than once and could not be set aside; "
                                      u"changes will not be saved in this run"_s
                                    : u"saved state cannot be decoded and could not be set aside; "
                                      u"changes will not be saved in this run"_s);
        tellUser(
            u"⚠️ 保存データを読み込めませんでした（退避できないため変更は保存されません）"_s,
            u"⚠️ 保存データを読み込めませんでした"_s,
            u"元のデータを退避できないため、この起動中の変更は保存されません。"_s);
        return false;
    }
    const QString name = QFileInfo(copy).fileName();
    if (repeated) {
        DebugLog::store().error(
            u"saved state is stored more than once; the settings file is set aside as "_s + copy);
        tellUser(u"⚠️ 保存データが重複していました（"_s + name + u" に退避しました）"_s,
                 u"⚠️ 保存データが重複していました"_s,
                 u"設定ファイル全体を "_s + copy + u" に残してあります。"_s);
    } else {
        DebugLog::store().error(u"saved state cannot be decoded; set aside as "_s + copy);
        tellUser(u"⚠️ 保存データを読み込めませんでした（"_s + name +
                     u" に退避しました）"_s,
                 u"⚠️ 保存データを読み込めませんでした"_s,
                 u"元のデータを "_s + copy + u" に残してあります。"_s);
    }
    return true;
}

void StorePersistence::tellUser(const QString &status, const QString &title, const QString &body)
{
    m_loadNotice = status;
    m_notifier.notify(title, body, u"kestrane.storage.load"_s);
}

// isSaveFailingChanged() marks a change of state, while saveFailed() repeats for each failed
// attempt. Two failures followed by a success emit the first signal twice, at the first failure
// and at the success, and the second signal twice, once per failure. The flag is stored before
// either signal, so a slot reads the new value.
void StorePersistence::setSaveFailing(bool failing)
{
    const bool changed = failing != m_isSaveFailing;
    m_isSaveFailing = failing;
    if (changed)
        Q_EMIT isSaveFailingChanged();
    if (failing)
        Q_EMIT saveFailed();
}
