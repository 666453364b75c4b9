/*
 * Checks that the store's reorder flag follows the Control key from two sources: a global modifier
 * monitor and key events sent to one of the application's own windows. ReorderKeyController joins
 * them and passes changes on through the event queue, so the tests flush posted events before they
 * read the flag. The controller is local to each test and dies before cleanup() removes the
 * monitor and the store it was given.
 */
#include "FakeModifierMonitor.h"
#include "FocusStore.h"
#include "ReorderKeyController.h"
#include "StoreFakes.h"
#include "StoreSettings.h"
#include "TestEnvironment.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <memory>

using namespace Qt::StringLiterals;

class TestReorderKeyController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void globalMonitorFollowsControl();
    void ownKeyEventsFollowControl_data();
    void ownKeyEventsFollowControl();
    void deactivationClears();
    void nothingAfterDestruction();

private:
    void sendKey(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers);

    TestEnvironment m_environment;
    std::unique_ptr<FocusStore> m_store;
    std::unique_ptr<FakeModifierMonitor> m_monitor;
    std::unique_ptr<QWindow> m_window;
};

void TestReorderKeyController::init()
{
    // A fresh store per test starts with the flag off, and nothing is saved that could carry over
    // to the next test.
    m_store = std::make_unique<FocusStore>(StoreFakes::shared().servicesOnSystemClock(),
                                           FocusStoreOptions{.persistent = false, .watchInbox = false});
    m_monitor = std::make_unique<FakeModifierMonitor>();
    m_window = std::make_unique<QWindow>();
}

void TestReorderKeyController::cleanup()
{
    m_window.reset();
    m_monitor.reset();
    m_store.reset();
}

void TestReorderKeyController::sendKey(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // The controller is never told about this window, so it has to pick the event up at
    // application level.
    QKeyEvent event(type, key, modifiers);
    QCoreApplication::sendEvent(m_window.get(), &event);
}

void TestReorderKeyController::globalMonitorFollowsControl()
{
    ReorderKeyController controller(*m_store, m_monitor.get());
    // The four reports below give true, true, false and false, and the spy must count four signals
    // although the value changes twice.
    QSignalSpy changes(&m_store->settings(), &StoreSettings::isReorderKeyPressedChanged);

    m_monitor->report(Qt::ControlModifier);
    // Handed to the event loop, never set inside the window system's event.
    QVERIFY(!m_store->settings().isReorderKeyPressed());
    QCoreApplication::sendPostedEvents();
    QVERIFY(m_store->settings().isReorderKeyPressed());

    m_monitor->report(Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::sendPostedEvents();
    QVERIFY(m_store->settings().isReorderKeyPressed());

    m_monitor->report(Qt::ShiftModifier);
    QCoreApplication::sendPostedEvents();
    QVERIFY(!m_store->settings().isReorderKeyPressed());

    m_monitor->report(Qt::NoModifier);
    QCoreApplication::sendPostedEvents();
    QVERIFY(!m_store->settings().isReorderKeyPressed());
    // Every change sets the flag, also to the value it already has.
    QCOMPARE(changes.size(), 4);
}

void TestReorderKeyController::ownKeyEventsFollowControl_data()
{
    QTest::addColumn<bool>("withMonitor");
    QTest::newRow("with the global monitor") << true;
    QTest::newRow("without it") << false;
}

void TestReorderKeyController::ownKeyEventsFollowControl()
{
    QFETCH(bool, withMonitor);
    // A null monitor is allowed; the application's own key events must then be enough.
    ReorderKeyController controller(*m_store, withMonitor ? m_monitor.get() : nullptr);
    QSignalSpy changes(&m_store->settings(), &StoreSettings::isReorderKeyPressedChanged);

    // A press of Control carries the modifiers from before it, here none, so the key itself has to
    // be added to them.
    sendKey(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    QCoreApplication::sendPostedEvents();
    QVERIFY(m_store->settings().isReorderKeyPressed());

    sendKey(QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents();
    QVERIFY(m_store->settings().isReorderKeyPressed());

    // An ordinary key is no modifier change.
    sendKey(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::sendPostedEvents();
    // The presses of Control and Shift make two changes; A adds none.
    QCOMPARE(changes.size(), 2);

    // The release still carries Control, so the key has to be taken out: Control and Shift less
    // Control leaves Shift, and the flag goes off.
    sendKey(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::sendPostedEvents();
    QVERIFY(!m_store->settings().isReorderKeyPressed());
    QCOMPARE(changes.size(), 3);
}

void TestReorderKeyController::deactivationClears()
{
    ReorderKeyController controller(*m_store, m_monitor.get());
    m_monitor->report(Qt::ControlModifier);
    QCoreApplication::sendPostedEvents();
    QVERIFY(m_store->settings().isReorderKeyPressed());

    // No release is sent first: once another application is active, the release of Control goes
    // there, and the flag would otherwise stay on.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    QCoreApplication::sendPostedEvents();
    QVERIFY(!m_store->settings().isReorderKeyPressed());
}

void TestReorderKeyController::nothingAfterDestruction()
{
    auto controller = std::make_unique<ReorderKeyController>(*m_store, m_monitor.get());
    // A change already on its way when the controller goes is dropped with it.
    m_monitor->report(Qt::ControlModifier);
    controller.reset();
    QCoreApplication::sendPostedEvents();
    QVERIFY(!m_store->settings().isReorderKeyPressed());

    // Both sources are tried again, since the monitor and the window outlive the controller.
    m_monitor->report(Qt::ControlModifier);
    sendKey(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
    QCoreApplication::sendPostedEvents();
    QVERIFY(!m_store->settings().isReorderKeyPressed());
}

// Windows and qGuiApp need a GUI application, which the guiless main would not create.
QTEST_MAIN(TestReorderKeyController)
#include "TestReorderKeyController.moc"
