#include "ApiKeySetting.h"

#include "AITaskClient.h"
#include "DebugLog.h"
#include "SecureStore.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// The import got the key but the keyring refused it: it works until the application quits.
const QString kKeyNotSavedText =
    u"OpenRouter APIキーを取得しましたが保存できませんでした（この起動中のみ有効です）"_s;
// The same for a key typed into the settings (or removed there): the keyring still holds the old state.
const QString kTypedKeyNotSavedText = u"OpenRouter APIキーを保存できませんでした（この起動中のみ有効です）"_s;

} // namespace

ApiKeySetting::ApiKeySetting(SecureStore *keyring, AITaskClient &ai, QObject *parent)
    : StorePart(parent)
    , m_keyring(keyring)
    , m_ai(ai)
{}

void ApiKeySetting::setApiKeyOverride(const QString &key)
{
    m_apiKeyOverride = key;
    if (m_readInFlight)
        m_setDuringRead = true;
    if (m_keyring) {
        storeInKeyring();
        Q_EMIT saveRequested();
    }
    publish(&ApiKeySetting::apiKeyOverrideChanged);
}

void ApiKeySetting::setApiImportStatus(const QString &status)
{
    assign(m_apiImportStatus, status, &ApiKeySetting::apiImportStatusChanged, false);
}

void ApiKeySetting::restoreLegacyKey(const QString &key)
{
    m_apiKeyOverride = key;
    publish(&ApiKeySetting::apiKeyOverrideChanged);
}

void ApiKeySetting::readFromKeyring()
{
    m_readInFlight = true;
    m_setDuringRead = false;
    m_keyring->readSecret([this, guard = QPointer<ApiKeySetting>(this)](const SecureStore::Result &result) {
        if (!guard)
            return;
        m_readInFlight = false;
        // A key typed or imported while the keyring was answering is newer than the stored one.
        if (m_setDuringRead)
            return;
        if (result.status == SecureStore::Status::success) {
            m_apiKeyOverride = result.secret;
            publish(&ApiKeySetting::apiKeyOverrideChanged);
        } else if (result.status == SecureStore::Status::failed) {
            DebugLog::store().error(u"API key could not be read from the keyring: "_s + result.errorText);
        }
    });
}

void ApiKeySetting::migrateLegacyKey(const QString &key)
{
    m_legacyDocumentKey = key;
    storeInKeyring();
}

void ApiKeySetting::storeInKeyring()
{
    // One write at a time, so that the keyring ends with the value set last.
    if (m_writeInFlight) {
        m_writePending = true;
        return;
    }
    m_writeInFlight = true;
    const QString key = m_apiKeyOverride;
    auto done = [this, key, guard = QPointer<ApiKeySetting>(this)](const SecureStore::Result &result) {
        if (!guard)
            return;
        m_writeInFlight = false;
        const bool stored = result.status != SecureStore::Status::failed;
        const bool migrating = !m_legacyDocumentKey.isEmpty() && key == m_legacyDocumentKey;
        // Only the newest write tells how things stand; an older document's key is still kept in it.
        if (!writeFinished(key, stored) && !m_writePending && !migrating) {
            if (!stored)
                setApiImportStatus(kTypedKeyNotSavedText);
            else if (m_apiImportStatus == kTypedKeyNotSavedText || m_apiImportStatus == kKeyNotSavedText)
                setApiImportStatus(QString());
        }
        if (result.status == SecureStore::Status::failed) {
            DebugLog::store().error(u"API key could not be stored in the keyring: "_s + result.errorText);
        } else if (!m_writePending && !m_legacyDocumentKey.isEmpty()) {
            // The keyring now holds the current key: the older document's copy can go.
            m_legacyDocumentKey.clear();
            Q_EMIT saveRequested();
        }
        if (m_writePending) {
            m_writePending = false;
            storeInKeyring();
        }
    };
    if (key.isEmpty())
        m_keyring->deleteSecret(done);
    else
        m_keyring->writeSecret(key, done);
}

void ApiKeySetting::importOpenRouterKeyFromOnePassword()
{
    setApiImportStatus(u"1Passwordから取得中..."_s);
    m_ai.importKeyFromOnePassword(this, [this](const AIResult<QString> &result) {
        if (!result.ok()) {
            setApiImportStatus(u"1Passwordから取得できませんでした"_s);
            return;
        }
        // Only a key that goes to the keyring waits for its answer, which decides the report.
        if (m_keyring)
            m_importedKeyAwaitingWrite = result.value();
        setApiKeyOverride(result.value());
        if (!m_keyring)
            setApiImportStatus(kKeyNotSavedText);
    });
}

bool ApiKeySetting::writeFinished(const QString &key, bool stored)
{
    if (!m_importedKeyAwaitingWrite)
        return false;
    if (key != *m_importedKeyAwaitingWrite) {
        // An earlier write, or a newer key typed over the imported one, whose write replaced it: that import
        // has nothing left to report.
        if (m_apiKeyOverride != *m_importedKeyAwaitingWrite) {
            m_importedKeyAwaitingWrite.reset();
            setApiImportStatus(QString());
            return false;
        }
        return true;
    }
    m_importedKeyAwaitingWrite.reset();
    setApiImportStatus(stored ? u"OpenRouter APIキーを保存しました"_s : kKeyNotSavedText);
    return true;
}
