/*
 * Answers a host's property reads and method calls on behalf of the item. What can change is
 * fetched from the item at each read, and the rest is constant. The item's change signals go out
 * under the interface's names, and Activate and ContextMenu are handed to the item.
 */
#include "StatusNotifierItemAdaptor.h"

#include "StatusNotifierItem.h"

using namespace Qt::StringLiterals;

StatusNotifierItemAdaptor::StatusNotifierItemAdaptor(StatusNotifierItem *item)
    : QDBusAbstractAdaptor(item)
    , m_item(item)
{
    // Automatic relaying matches signals by equal name, and the item's names differ from the
    // interface's, so each is connected by hand below.
    setAutoRelaySignals(false);
    connect(item, &StatusNotifierItem::iconChanged, this, &StatusNotifierItemAdaptor::NewIcon);
    connect(item, &StatusNotifierItem::toolTipChanged, this, &StatusNotifierItemAdaptor::NewToolTip);
    connect(item, &StatusNotifierItem::labelChanged, this, &StatusNotifierItemAdaptor::XAyatanaNewLabel);
}

QString StatusNotifierItemAdaptor::category() const
{
    return u"ApplicationStatus"_s;
}

QString StatusNotifierItemAdaptor::id() const
{
    return u"kestrane"_s;
}

QString StatusNotifierItemAdaptor::title() const
{
    return u"Kestrane"_s;
}

QString StatusNotifierItemAdaptor::status() const
{
    return u"Active"_s;
}

DBusImageList StatusNotifierItemAdaptor::iconPixmap() const
{
    return m_item->iconPixmaps();
}

DBusToolTip StatusNotifierItemAdaptor::toolTip() const
{
    return m_item->toolTip();
}

QDBusObjectPath StatusNotifierItemAdaptor::menu() const
{
    // The same constant places the DBusMenuExporter in the item's constructor, so the path given
    // to hosts and the exported menu agree.
    return QDBusObjectPath(QString::fromLatin1(StatusNotifierItem::menuPath));
}

QString StatusNotifierItemAdaptor::label() const
{
    return m_item->label();
}

QString StatusNotifierItemAdaptor::labelGuide() const
{
    return m_item->labelGuide();
}

void StatusNotifierItemAdaptor::Activate(int x, int y)
{
    m_item->activate(QPoint(x, y));
}

// Does nothing, but has to exist: a host that calls it gets an ordinary reply instead of an
// unknown-method error. Scroll is empty for the same reason.
void StatusNotifierItemAdaptor::SecondaryActivate(int, int) {}

void StatusNotifierItemAdaptor::ContextMenu(int x, int y)
{
    m_item->contextMenu(QPoint(x, y));
}

void StatusNotifierItemAdaptor::Scroll(int, const QString &) {}
