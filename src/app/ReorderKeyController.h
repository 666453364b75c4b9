#pragma once

#include <QMetaObject>
#include <QObject>

class FocusStore;
class ModifierMonitor;

// Mirrors the Control key, the reorder key, into the store's isReorderKeyPressed, whether the key is
// pressed in this application (its own key events) or in another one (the window system's modifier
// monitor). The task rows show their drag handles while the flag is set.
class ReorderKeyController : public QObject
{
    Q_OBJECT

public:
    // A null or unavailable monitor leaves only this application's own key events as the source. The flag
    // is also cleared whenever the application stops being active, so a release that no source reports
    // cannot leave it stuck.
    ReorderKeyController(FocusStore &store, ModifierMonitor *globalMonitor, QObject *parent = nullptr);
    ~ReorderKeyController() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void install();
    // Hands the change to the event loop: the store is touched after the event has been handled.
    void post(bool isControlPressed);

    FocusStore &m_store;
    bool m_localMonitor = false;
    QMetaObject::Connection m_globalMonitor;
    QMetaObject::Connection m_deactivation;
};
