/*
 * Declares the D-Bus face of the tray item, where Qt's meta-object system turns the properties,
 * public slots and signals into the members of the interface. Their spelling is therefore part of
 * the protocol, while the lower-case getters behind the properties can be named freely. The
 * getters that depend on the item forward to it, and the others return fixed values.
 */
#pragma once

#include "DBusTrayTypes.h"

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>

class StatusNotifierItem;

// org.kde.StatusNotifierItem, with the label extension that Ayatana hosts read, on a StatusNotifierItem.
class StatusNotifierItemAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category CONSTANT)
    Q_PROPERTY(QString Id READ id CONSTANT)
    Q_PROPERTY(QString Title READ title CONSTANT)
    Q_PROPERTY(QString Status READ status CONSTANT)
    Q_PROPERTY(int WindowId READ windowId CONSTANT)
    Q_PROPERTY(QString IconThemePath READ emptyText CONSTANT)
    Q_PROPERTY(QString IconName READ emptyText CONSTANT)
    Q_PROPERTY(DBusImageList IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ emptyText CONSTANT)
    Q_PROPERTY(DBusImageList OverlayIconPixmap READ noImages CONSTANT)
    Q_PROPERTY(QString AttentionIconName READ emptyText CONSTANT)
    Q_PROPERTY(DBusImageList AttentionIconPixmap READ noImages CONSTANT)
    Q_PROPERTY(QString AttentionMovieName READ emptyText CONSTANT)
    Q_PROPERTY(DBusToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu CONSTANT)
    Q_PROPERTY(QDBusObjectPath Menu READ menu CONSTANT)
    Q_PROPERTY(QString XAyatanaLabel READ label)
    Q_PROPERTY(QString XAyatanaLabelGuide READ labelGuide)
    Q_PROPERTY(uint XAyatanaOrderingIndex READ orderingIndex CONSTANT)

public:
    // The item becomes the parent and deletes the adaptor, which must therefore be created with
    // new.
    explicit StatusNotifierItemAdaptor(StatusNotifierItem *item);

    QString category() const;
    QString id() const;
    QString title() const;
    QString status() const;
    // 0 names no window to the host.
    int windowId() const { return 0; }
    // Shared by the icon name, theme path and movie name properties. With IconName empty, a host
    // has to take the icon from IconPixmap.
    QString emptyText() const { return {}; }
    DBusImageList iconPixmap() const;
    // Shared by the overlay and attention images, neither of which this item uses.
    DBusImageList noImages() const { return {}; }
    DBusToolTip toolTip() const;
    // False tells hosts to call Activate on a plain click instead of opening the menu.
    bool itemIsMenu() const { return false; }
    QDBusObjectPath menu() const;
    QString label() const;
    QString labelGuide() const;
    uint orderingIndex() const { return 0; }

public Q_SLOTS:
    // The capitalised slot names and their argument types are what hosts call over the bus;
    // renaming one removes the method from the interface.
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void ContextMenu(int x, int y);
    void Scroll(int delta, const QString &orientation);

Q_SIGNALS:
    // The properties behind NewTitle, NewStatus and the attention and overlay signals are constant
    // here, so only NewIcon, NewToolTip and XAyatanaNewLabel are connected to the item.
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString &status);
    void XAyatanaNewLabel(const QString &label, const QString &guide);

private:
    // The same object as parent(), kept with its own type to spare a cast; it is not owned.
    StatusNotifierItem *m_item;
};
