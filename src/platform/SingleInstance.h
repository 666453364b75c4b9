#pragma once

#include <QObject>
#include <QString>

// One running application per user: two processes on one settings file would overwrite each other's saved
// tasks, and show two panels and two status items. The first start owns the session-bus name of the
// application id and answers a small interface on it; a later start passes its request on (show, toggle or
// hide the panel, start a new TODO) and ends. The desktop's own keyboard shortcuts reach the running
// instance this way where global keys cannot.
// An exclusive lock on a file beside the settings file also keeps out a second writer that has no bus, or
// another bus (another session of the same user).
class SingleInstance : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.kestrane.Kestrane.Instance")

public:
    enum class Claim {
        // This process is the one: it owns the name (when there is a bus) and the lock.
        owned,
        // Another process owns the name and was given the request.
        askedRunningInstance,
        // Another process holds the lock, or did not answer: failure() says which.
        heldElsewhere,
    };

    // What a later start asks of the running instance.
    enum class Request { showPanel, togglePanel, hidePanel, newTodo };
    Q_ENUM(Request)

    static QString objectPath();

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // Once per process, before the application's windows. Empty names take the application id and the
    // lock file of the application's settings folder.
    Claim claim(Request request = Request::showPanel, const QString &busName = QString(),
                const QString &lockFilePath = QString());
    // The sentence that explains a claim that did not give ownership.
    QString failure() const;

public Q_SLOTS:
    // The interface on the bus, named as D-Bus methods are.
    Q_SCRIPTABLE void ShowPanel();
    Q_SCRIPTABLE void TogglePanel();
    Q_SCRIPTABLE void HidePanel();
    Q_SCRIPTABLE void NewTodo();

Q_SIGNALS:
    // Another start asked for this.
    void showPanelRequested();
    void togglePanelRequested();
    void hidePanelRequested();
    void newTodoRequested();

private:
    Claim lockFile(const QString &path);

    int m_lockDescriptor = -1;
    QString m_failure;
};
