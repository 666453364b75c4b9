/*
 * Creates the factory's backends without an X11 connection and checks that they are inert and what
 * they log. CaptureSink gathers the messages, so the tests can compare exact wording, order and
 * count. WAYLAND_DISPLAY is cleared before the tests and set only around the one call that needs
 * an unreachable display.
 */
#include "HotKeyService.h"
#include "LogSink.h"
#include "ModifierMonitor.h"
#include "PlatformBackends.h"
#include "TestEnvironment.h"
#include "Workspace.h"

#include <QFile>
#include <QGuiApplication>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Keeps each message as "category message" in order of arrival; the level is dropped.
class CaptureSink final : public LogSink
{
public:
    void write(Level, const QString &category, const QString &message) override
    {
        lines.append(category + u' ' + message);
    }
    QStringList lines;
};

} // namespace

// Without an X server (the offscreen platform here, a Wayland session without XWayland in use) the factory
// hands out backends that do nothing, and each kind says so once.
class TestPlatformBackends : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A compositor of the developer's own session must not take part.
    void initTestCase() { qunsetenv("WAYLAND_DISPLAY"); }
    void withoutX11EverythingIsQuiet();
    void aWaylandDisplayThatCannotBeReachedLeavesX11Alone();

private:
    TestEnvironment m_environment;
};

void TestPlatformBackends::withoutX11EverythingIsQuiet()
{
    QVERIFY(!PlatformBackends::hasX11());
    // Declared before owner and so destroyed after it: a child of owner can still log while it is
    // being deleted.
    CaptureSink log;
    QObject owner;
    for (int round = 0; round < 2; ++round) {
        HotKeyService *hotKeys = PlatformBackends::createHotKeyService(log, &owner);
        QVERIFY(!hotKeys->registerHotKey(1, 1, QKeyCombination(Qt::ControlModifier, Qt::Key_P), {}));
        hotKeys->unregisterHotKey(1, 1);
        QVERIFY(!PlatformBackends::createModifierMonitor(log, &owner)->isAvailable());
        QVERIFY(!PlatformBackends::createWorkspace(log, &owner)->frontmostApplication());
    }
    // Two rounds create six backends but must leave three lines, one for each kind, in the order
    // of first creation.
    QCOMPARE(log.lines,
             (QStringList{u"app global hot keys unavailable: no X11 connection"_s,
                          u"app modifier keys of other applications unavailable: no X11 connection"_s,
                          u"app active window unavailable: no X11 connection"_s}));
}

void TestPlatformBackends::aWaylandDisplayThatCannotBeReachedLeavesX11Alone()
{
    const QString socket = m_environment.root() + u"/no-compositor"_s;
    qputenv("WAYLAND_DISPLAY", QFile::encodeName(socket));
    CaptureSink log;
    QObject owner;
    QVERIFY(!PlatformBackends::createWorkspace(log, &owner)->frontmostApplication());
    // Unset before the comparison, because a failing QCOMPARE returns at once and would leave the
    // variable set.
    qunsetenv("WAYLAND_DISPLAY");
    // value(0) yields an empty string when nothing was logged, so the test fails there instead of
    // asserting on the index.
    QCOMPARE(log.lines.value(0),
             u"app active window: X11 windows only, no Wayland toplevels: cannot connect to "
             u"the Wayland display \""_s +
                 socket + u'"');
}

QTEST_MAIN(TestPlatformBackends)
#include "TestPlatformBackends.moc"
