#include "CapturingLogSink.h"
#include "X11Connection.h"
#include "X11HotKeyService.h"
#include "X11ModifierMasks.h"
#include "XcbXkb.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <xcb/xcb_keysyms.h>

using namespace Qt::StringLiterals;

namespace {

constexpr Qt::KeyboardModifiers hyper = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
constexpr quint32 signature = 0x4B455354;

// What the X server sends, as far as the hot keys care: the combination's key going down or up (to us), or
// a modifier changing anywhere.
struct KeyEvent
{
    enum Kind { press, release, modifiers } kind;
    xcb_timestamp_t time;
};
using KeyEvents = QList<KeyEvent>;

xcb_keycode_t keycodeOf(xcb_connection_t *connection, xcb_keysym_t keysym)
{
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(connection);
    xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, keysym);
    const xcb_keycode_t code = codes ? codes[0] : 0;
    std::free(codes);
    xcb_key_symbols_free(symbols);
    return code;
}

uint16_t stateOf(xcb_connection_t *connection, Qt::KeyboardModifiers modifiers)
{
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(connection);
    const uint16_t state = X11ModifierMasks::query(connection, symbols).fromQt(modifiers);
    xcb_key_symbols_free(symbols);
    return state;
}

} // namespace

Q_DECLARE_METATYPE(KeyEvents)

class TestX11HotKeyService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void onePressPerPressWhereverTheReleaseWent_data();
    void onePressPerPressWhereverTheReleaseWent();
    void aHeldCombinationIsTakenOnceFree();

private:
    void deliver(X11HotKeyService &service, const KeyEvent &event, xcb_keycode_t keycode, uint16_t state);

    std::optional<X11Connection> m_x11;
};

void TestX11HotKeyService::initTestCase()
{
    m_x11 = X11Connection::fromApplication();
    if (!m_x11)
        QSKIP("needs an X server");
}

void TestX11HotKeyService::deliver(X11HotKeyService &service, const KeyEvent &event, xcb_keycode_t keycode,
                                   uint16_t state)
{
    if (event.kind == KeyEvent::modifiers) {
        xcb_xkb_state_notify_event_t notify{};
        notify.response_type = xcb_get_extension_data(m_x11->connection(), &xcb_xkb_id)->first_event;
        notify.xkbType = XCB_XKB_STATE_NOTIFY;
        notify.time = event.time;
        notify.changed = XCB_XKB_STATE_PART_MODIFIER_BASE;
        service.nativeEventFilter("xcb_generic_event_t", &notify, nullptr);
        return;
    }
    xcb_key_press_event_t key{};
    key.response_type = event.kind == KeyEvent::press ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
    key.detail = keycode;
    key.time = event.time;
    key.root = m_x11->rootWindow();
    key.event = m_x11->rootWindow();
    key.state = state;
    service.nativeEventFilter("xcb_generic_event_t", &key, nullptr);
}

void TestX11HotKeyService::onePressPerPressWhereverTheReleaseWent_data()
{
    QTest::addColumn<KeyEvents>("events");
    QTest::addColumn<int>("presses");

    using K = KeyEvent;
    // The X server's default repeat: the first repeat 660 ms after the press, then every 40 ms.
    QTest::newRow("held, repeating as presses") << KeyEvents{{K::press, 1000},
                                                             {K::press, 1660},
                                                             {K::press, 1700},
                                                             {K::press, 1740},
                                                             {K::release, 1760}}
                                                << 1;
    QTest::newRow("held, repeating as release and press pairs") << KeyEvents{{K::press, 1000},
                                                                             {K::release, 1660},
                                                                             {K::press, 1660},
                                                                             {K::release, 1700},
                                                                             {K::press, 1700}}
                                                                << 1;
    QTest::newRow("a repeat that comes late")
        << KeyEvents{{K::press, 1000}, {K::press, 1800}, {K::press, 1840}} << 1;
    QTest::newRow("pressed twice") << KeyEvents{{K::press, 1000}, {K::release, 1100}, {K::press, 1300}} << 2;
    // The panel took the focus, the user clicked into another window: the release went elsewhere.
    QTest::newRow("release elsewhere, pressed again later")
        << KeyEvents{{K::press, 1000}, {K::press, 4000}} << 2;
    QTest::newRow("release elsewhere, modifiers let go")
        << KeyEvents{{K::press, 1000}, {K::modifiers, 1150}, {K::modifiers, 1200}, {K::press, 1300}} << 2;
    QTest::newRow("release elsewhere, clock wrapped")
        << KeyEvents{{K::press, 0xFFFFFF00u}, {K::press, 5000}} << 2;
}

void TestX11HotKeyService::onePressPerPressWhereverTheReleaseWent()
{
    QFETCH(KeyEvents, events);
    QFETCH(int, presses);
    CapturingLogSink log;
    X11HotKeyService service(*m_x11, log);
    QVERIFY(service.registerHotKey(signature, 1, QKeyCombination(hyper, Qt::Key_J), {}));
    QSignalSpy pressed(&service, &HotKeyService::pressed);

    const xcb_keycode_t keycode = keycodeOf(m_x11->connection(), 'j');
    const uint16_t state = stateOf(m_x11->connection(), hyper);
    for (const KeyEvent &event : events)
        deliver(service, event, keycode, state);
    QCOMPARE(pressed.size(), presses);
}

void TestX11HotKeyService::aHeldCombinationIsTakenOnceFree()
{
    // Another client holds Ctrl+Alt+Super+K when we ask for it.
    xcb_connection_t *holder = xcb_connect(nullptr, nullptr);
    QVERIFY(!xcb_connection_has_error(holder));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(holder)).data->root;
    const xcb_keycode_t keycode = keycodeOf(m_x11->connection(), 'k');
    const uint16_t state = stateOf(m_x11->connection(), hyper);
    const auto holderGrab = [&] {
        xcb_generic_error_t *error =
            xcb_request_check(holder, xcb_grab_key_checked(holder, 0, root, state, keycode,
                                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        const bool granted = !error;
        std::free(error);
        return granted;
    };
    QVERIFY(holderGrab());

    CapturingLogSink log;
    X11HotKeyService service(*m_x11, log);
    QSignalSpy pressed(&service, &HotKeyService::pressed);
    QVERIFY(service.registerHotKey(signature, 2, QKeyCombination(hyper, Qt::Key_K), {}));
    QCOMPARE(log.messages(u"app"_s),
             QStringList{
                 u"global hot key Ctrl+Alt+Super+K is held by another program; Kestrane takes it once it is "
                 u"free"_s});
    deliver(service, {KeyEvent::press, 1000}, keycode, state);
    QCOMPARE(pressed.size(), 0);

    // The holder lets go without a word; the next keyboard change is one moment to look again.
    xcb_ungrab_key(holder, keycode, root, state);
    free(xcb_get_input_focus_reply(holder, xcb_get_input_focus(holder), nullptr));
    xcb_mapping_notify_event_t mapping{};
    mapping.response_type = XCB_MAPPING_NOTIFY;
    mapping.request = XCB_MAPPING_KEYBOARD;
    service.nativeEventFilter("xcb_generic_event_t", &mapping, nullptr);
    QTRY_COMPARE(log.messages(u"app"_s).size(), 2);
    QCOMPARE(log.messages(u"app"_s).at(1), u"global hot key Ctrl+Alt+Super+K taken: it is free now"_s);
    QVERIFY2(!holderGrab(), "the combination is not ours");
    deliver(service, {KeyEvent::press, 3000}, keycode, state);
    QCOMPARE(pressed.size(), 1);
    xcb_disconnect(holder);
}

QTEST_MAIN(TestX11HotKeyService)
#include "TestX11HotKeyService.moc"
