#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

class QIcon;
class QMenu;

// The application's item in the desktop's status area (a tray or a top bar), whatever protocol carries it.
// It shows an icon, a tooltip and, where the host shows text beside icons, a label; a right click opens the
// given menu. Without any host the item is simply not seen and nothing fails.
class StatusTrayItem : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Not owned; it must outlive the item. Its entries may be rebuilt in its aboutToShow(), which the item
    // emits before the host reads them.
    virtual void setMenu(QMenu *menu) = 0;
    virtual void setIcon(const QIcon &icon) = 0;
    virtual void setToolTip(const QString &toolTip) = 0;
    // `guide` is the widest text the label takes in its current form, so the host can keep its width.
    virtual void setLabel(const QString &label, const QString &guide) = 0;
    virtual void show() = 0;
    // Takes the item out of the status area until the next show(); the desktop item hides the form that is
    // not in use.
    virtual void hide() = 0;
    // Where the item is on the screen, when the host tells; invalid otherwise.
    virtual QRect geometry() const = 0;

Q_SIGNALS:
    // A primary click on the item.
    void activated();
    // The host asks the application to open the menu itself, at this screen position.
    void contextMenuRequested(const QPoint &position);
};
