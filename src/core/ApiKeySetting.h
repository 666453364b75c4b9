#pragma once

#include "StorePart.h"

#include <QString>
#include <optional>

class AITaskClient;
class SecureStore;

// The OpenRouter API key the user entered or imported. It is kept in the keyring, never in the document;
// writes are ordered, so the keyring ends with the value set last, and an empty value removes the item. A
// key still found in an older document stays there until the keyring has taken it.
class ApiKeySetting : public StorePart
{
    Q_OBJECT

    Q_PROPERTY(
        QString apiKeyOverride READ apiKeyOverride WRITE setApiKeyOverride NOTIFY apiKeyOverrideChanged)
    Q_PROPERTY(
        QString apiImportStatus READ apiImportStatus WRITE setApiImportStatus NOTIFY apiImportStatusChanged)

public:
    // The keyring account under which the key is kept.
    static constexpr QLatin1StringView account{"OpenRouterAPIKey"};

    // Without a keyring (a store without persistence) the key lives for this run only. The import asks `ai`.
    ApiKeySetting(SecureStore *keyring, AITaskClient &ai, QObject *parent = nullptr);

    QString apiKeyOverride() const { return m_apiKeyOverride; }
    void setApiKeyOverride(const QString &key);
    // Progress and result of the 1Password import, and a key typed into the settings that the keyring did
    // not store.
    QString apiImportStatus() const { return m_apiImportStatus; }
    void setApiImportStatus(const QString &status);

    // Imports the key from the 1Password tool into apiKeyOverride, reporting in apiImportStatus; the text
    // says whether the keyring took the key or it works for this run only.
    void importOpenRouterKeyFromOnePassword();

    // ---- Loading -------------------------------------------------------------------------------------

    // Takes the key kept in the keyring, unless a key was set while the keyring was answering.
    void readFromKeyring();
    // Takes a key found in an older document without writing anything; migrateLegacyKey() moves it on.
    void restoreLegacyKey(const QString &key);
    // Moves the older document's key into the keyring; until that succeeds legacyDocumentKey() holds it.
    void migrateLegacyKey(const QString &key);
    // The key the document must still hold, or an empty string.
    const QString &legacyDocumentKey() const { return m_legacyDocumentKey; }

Q_SIGNALS:
    void apiKeyOverrideChanged();
    void apiImportStatusChanged();

private:
    void storeInKeyring();
    // The keyring's answer to the write of `key`, for the import's report. True when the answer belongs to
    // an import, which then reports it.
    bool writeFinished(const QString &key, bool stored);

    SecureStore *m_keyring = nullptr;
    AITaskClient &m_ai;
    QString m_apiKeyOverride;
    QString m_apiImportStatus;
    // One keyring write at a time, the newest value queued behind it.
    bool m_writeInFlight = false;
    bool m_writePending = false;
    bool m_readInFlight = false;
    bool m_setDuringRead = false;
    QString m_legacyDocumentKey;
    // An imported key whose keyring write has not answered yet; its answer decides the import's report.
    std::optional<QString> m_importedKeyAwaitingWrite;
};
