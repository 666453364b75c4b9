#include "StoreHarness.h"

#include <QTimer>

using namespace Qt::StringLiterals;

StoreHarness::StoreHarness(bool loadSavedState, const std::optional<QByteArray> &document)
    : clock(QDateTime(QDate(2024, 5, 10), QTime(12, 0)))
    , m_loadSavedState(loadSavedState)
{
    if (document)
        storage.values.insert(QString(FocusStore::storageKey), *document);
    m_store = std::make_unique<FocusStore>(m_loadSavedState, false, services());
}

FocusStoreServices StoreHarness::services()
{
    FocusStoreServices services;
    services.storage = &storage;
    services.secureStore = &keychain;
    services.clock = &clock;
    return services;
}

void StoreHarness::reload()
{
    m_store.reset();
    m_store = std::make_unique<FocusStore>(m_loadSavedState, false, services());
}

QByteArray StoreHarness::document() const
{
    return storage.values.value(QString(FocusStore::storageKey));
}

bool StoreHarness::fireStatusClearing()
{
    auto *timer = m_store->findChild<QTimer *>(u"statusClearTimer"_s);
    if (!timer || !timer->isActive())
        return false;
    timer->stop();
    return QMetaObject::invokeMethod(timer, "timeout");
}
