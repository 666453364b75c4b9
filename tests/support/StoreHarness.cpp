/*
 * Keeps one store at a time on the inherited fakes, so what one store saved in storage is there
 * for the next that reload() builds.
 */
#include "StoreHarness.h"

#include "StorePersistence.h"

#include <QTimer>

using namespace Qt::StringLiterals;

StoreHarness::StoreHarness(bool loadSavedState, const std::optional<QByteArray> &document)
    : m_loadSavedState(loadSavedState)
{
    if (document)
        storage.values.insert(QString(StorePersistence::storageKey), *document);
    reload();
}

void StoreHarness::reload()
{
    // Destroys the old store first, so the two never use the fakes at once.
    m_store.reset();
    m_store = std::make_unique<FocusStore>(
        services(), FocusStoreOptions{.persistent = m_loadSavedState, .watchInbox = false});
}

QByteArray StoreHarness::document() const
{
    return storage.values.value(QString(StorePersistence::storageKey));
}

bool StoreHarness::fireStatusClearing()
{
    auto *timer = m_store->findChild<QTimer *>(u"statusClearTimer"_s);
    if (!timer || !timer->isActive())
        return false;
    // Stopped so the event loop cannot fire it later as well; timeout is then emitted by hand.
    timer->stop();
    return QMetaObject::invokeMethod(timer, "timeout");
}
