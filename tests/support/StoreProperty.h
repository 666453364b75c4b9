#pragma once

#include "FocusStore.h"
#include "StorePart.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QVariant>

// The object that publishes the property `name`: one of the store's parts, or the store itself. Lets a data
// table name properties without saying which part holds each.
inline QObject *storePropertyOwner(FocusStore &store, const QByteArray &name)
{
    for (StorePart *part : store.findChildren<StorePart *>(Qt::FindDirectChildrenOnly)) {
        if (part->metaObject()->indexOfProperty(name.constData()) >= 0)
            return part;
    }
    return &store;
}

inline QVariant storeProperty(FocusStore &store, const QByteArray &name)
{
    return storePropertyOwner(store, name)->property(name.constData());
}

inline void setStoreProperty(FocusStore &store, const QByteArray &name, const QVariant &value)
{
    storePropertyOwner(store, name)->setProperty(name.constData(), value);
}
