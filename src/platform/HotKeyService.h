#pragma once

#include <QKeyCombination>
#include <QObject>
#include <QString>

// System-wide key combinations: a registered combination is reported whichever program has the keyboard
// focus. Each registration carries a caller's tag (a four-character signature and a number) that comes
// back with every press.
class HotKeyService : public QObject
{
    Q_OBJECT
    // True while a combination reaches the application only when one of the X server's windows has the
    // focus: the X11 key grabs of a Wayland session, which the compositor hands XWayland's windows alone.
    Q_PROPERTY(bool needsX11Window READ needsX11Window NOTIFY needsX11WindowChanged)

public:
    // How a desktop that lists the applications' shortcuts in its settings names one: `name` stays the same
    // from run to run (the desktop keeps the user's own trigger under it), `description` is shown to the
    // user.
    struct Label
    {
        QString name;
        QString description;
    };

    using QObject::QObject;

    // Takes the combination for this process. False when the system refuses it for good (the key does not
    // exist on this keyboard, or there is no window system that offers global keys); nothing stays taken
    // then. A combination that another program holds for now is kept, logged, and taken once it comes
    // free. A desktop that answers later may still refuse; that is logged, and the combination goes where
    // it can still be taken.
    virtual bool registerHotKey(quint32 signature, quint32 id, QKeyCombination combination,
                                const Label &label) = 0;
    // Frees the combination; a later press reaches whoever takes it next.
    virtual void unregisterHotKey(quint32 signature, quint32 id) = 0;
    // The window system's time of the latest press, for activating a window in answer to it (a window
    // manager refuses focus to a request older than the user's last input). 0 before the first press.
    virtual quint32 lastPressTimestamp() const = 0;
    virtual bool needsX11Window() const { return false; }

Q_SIGNALS:
    // Once per physical press (held-key repeats are dropped), on the main thread.
    void pressed(quint32 signature, quint32 id);
    void needsX11WindowChanged();
};
