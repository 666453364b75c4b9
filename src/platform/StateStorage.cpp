/*
 * Collects what the writer produces in memory, then stores it with one setValue().
 */
#include "StateStorage.h"

#include <QBuffer>

bool StateStorage::setValueFrom(const QString &key, const ValueWriter &write)
{
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    return write(bytes) && setValue(key, bytes.data());
}
