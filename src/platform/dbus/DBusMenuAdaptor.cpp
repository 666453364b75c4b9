/*
 * Answers the menu's D-Bus calls by passing them to the DBusMenuExporter, which holds the items
 * and the revision; this side only shapes the replies. Layout changes travel the other way, from
 * the exporter's signal to the one on the bus.
 */
#include "DBusMenuAdaptor.h"

#include "DBusMenuExporter.h"

#include <QGuiApplication>

using namespace Qt::StringLiterals;

// The exporter is also the QObject parent, so it deletes the adaptor and `m_exporter` stays valid
// for the adaptor's life.
DBusMenuAdaptor::DBusMenuAdaptor(DBusMenuExporter *exporter)
    : QDBusAbstractAdaptor(exporter)
    , m_exporter(exporter)
{
    // Automatic relaying matches signals by name, and these differ in case, so the one signal is
    // connected by hand.
    setAutoRelaySignals(false);
    connect(exporter, &DBusMenuExporter::layoutUpdated, this, &DBusMenuAdaptor::LayoutUpdated);
}

QString DBusMenuAdaptor::textDirection() const
{
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? u"rtl"_s : u"ltr"_s;
}

QString DBusMenuAdaptor::status() const
{
    return u"normal"_s;
}

uint DBusMenuAdaptor::GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames,
                                DBusMenuLayoutItem &layout)
{
    Q_UNUSED(propertyNames);
    layout = m_exporter->layout(parentId, recursionDepth);
    return m_exporter->revision();
}

DBusMenuItemList DBusMenuAdaptor::GetGroupProperties(const QList<int> &ids, const QStringList &propertyNames)
{
    return m_exporter->groupProperties(ids, propertyNames);
}

QDBusVariant DBusMenuAdaptor::GetProperty(int id, const QString &name)
{
    return QDBusVariant(m_exporter->property(id, name));
}

void DBusMenuAdaptor::Event(int id, const QString &eventId, const QDBusVariant &data, uint timestamp)
{
    Q_UNUSED(data);
    Q_UNUSED(timestamp);
    m_exporter->event(id, eventId);
}

QList<int> DBusMenuAdaptor::EventGroup(const DBusMenuEventList &events)
{
    QList<int> idErrors;
    for (const DBusMenuEvent &event : events) {
        // A refused event does not stop the rest: if only id 9 of 3 and 9 fails, the reply is 9.
        if (!m_exporter->event(event.id, event.eventId))
            idErrors.append(event.id);
    }
    return idErrors;
}

bool DBusMenuAdaptor::AboutToShow(int id)
{
    return m_exporter->aboutToShow(id);
}

QList<int> DBusMenuAdaptor::AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors)
{
    QList<int> updatesNeeded;
    for (int id : ids) {
        // Asked first, so an unknown id is reported as an error and not mistaken for an item
        // without updates.
        if (!m_exporter->hasItem(id))
            idErrors.append(id);
        else if (m_exporter->aboutToShow(id))
            updatesNeeded.append(id);
    }
    return updatesNeeded;
}
