/*
 * Brings the Control state from three sources to one setter: key events caught by an
 * application-wide filter, the monitor's modifier changes, and the application leaving the active
 * state. All of them go through post(), which queues the write, so the store receives the states
 * in the order they were posted.
 */
#include "ReorderKeyController.h"

#include "FocusStore.h"
#include "ModifierMonitor.h"
#include "StoreSettings.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

namespace {

// Other modifiers count too, because their events also carry the state of Control: pressing Shift
// while Control is held posts true.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

} // namespace

ReorderKeyController::ReorderKeyController(FocusStore &store, ModifierMonitor *globalMonitor, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    if (globalMonitor && globalMonitor->isAvailable()) {
        m_globalMonitor =
            connect(globalMonitor, &ModifierMonitor::modifiersChanged, this,
                    [this](Qt::KeyboardModifiers modifiers) { post(modifiers & Qt::ControlModifier); });
    }
    install();
}

ReorderKeyController::~ReorderKeyController()
{
    // The application object may be gone before this controller, and then there is no filter left
    // to remove.
    if (m_localMonitor && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    // A connection that was never made is an empty handle, and disconnecting it does nothing.
    disconnect(m_globalMonitor);
    disconnect(m_deactivation);
}

void ReorderKeyController::install()
{
    if (!QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(this);
    m_localMonitor = true;
    if (qGuiApp) {
        m_deactivation = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                                 [this](Qt::ApplicationState state) {
                                     if (state != Qt::ApplicationActive)
                                         post(false);
                                 });
    }
}

bool ReorderKeyController::eventFilter(QObject *watched, QEvent *event)
{
    // Every key event reaches its window first; looking only there counts each event once.
    const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (isKey && watched->isWindowType()) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (isModifierKey(key->key())) {
            // The event's modifiers may describe the state before the change; for Control itself the
            // press or release says what the state is now.
            const bool isControlPressed = key->key() == Qt::Key_Control
                                              ? event->type() == QEvent::KeyPress
                                              : bool(key->modifiers() & Qt::ControlModifier);
            post(isControlPressed);
        }
    }
    // The filter only watches; returning true would swallow the key before its window saw it.
    return false;
}

void ReorderKeyController::post(bool isControlPressed)
{
    // The state is captured by value at the time of the event. As this controller is the context
    // object, a call still queued when it is destroyed is dropped.
    QMetaObject::invokeMethod(
        this, [this, isControlPressed] { m_store.settings().setIsReorderKeyPressed(isControlPressed); },
        Qt::QueuedConnection);
}
