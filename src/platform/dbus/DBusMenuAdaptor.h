/*
 * Declares the D-Bus face of a menu: the properties, slots and signals that QtDBus offers under
 * the interface name given in Q_CLASSINFO. DBusMenuExporter creates the adaptor as its child and
 * then registers itself with ExportAdaptors, which makes these members reachable on the bus. The
 * structured arguments are the types of DBusTrayTypes.h, so those must be registered first.
 */
#pragma once

#include "DBusTrayTypes.h"

#include <QDBusAbstractAdaptor>
#include <QDBusVariant>

class DBusMenuExporter;

// com.canonical.dbusmenu (version 3) on a DBusMenuExporter.
class DBusMenuAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version CONSTANT)
    Q_PROPERTY(QString TextDirection READ textDirection CONSTANT)
    Q_PROPERTY(QString Status READ status CONSTANT)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath CONSTANT)

public:
    explicit DBusMenuAdaptor(DBusMenuExporter *exporter);

    uint version() const { return 3; }
    QString textDirection() const;
    QString status() const;
    QStringList iconThemePath() const { return {}; }

public Q_SLOTS:
    // QtDBus treats a non-const reference as an output, so the reply carries the returned revision
    // first and the layout second.
    uint GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames,
                   DBusMenuLayoutItem &layout);
    DBusMenuItemList GetGroupProperties(const QList<int> &ids, const QStringList &propertyNames);
    QDBusVariant GetProperty(int id, const QString &name);
    void Event(int id, const QString &eventId, const QDBusVariant &data, uint timestamp);
    QList<int> EventGroup(const DBusMenuEventList &events);
    bool AboutToShow(int id);
    // Two outputs again: the returned list, then idErrors.
    QList<int> AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors);

Q_SIGNALS:
    void ItemsPropertiesUpdated(const DBusMenuItemList &updatedProps,
                                const DBusMenuItemKeysList &removedProps);
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    DBusMenuExporter *m_exporter;
};
