/*
 * Checks how global hot keys are registered, numbered and delivered, with FakeHotKeyService in the
 * window system's place. A press is announced as a signature and an id, and the hot key that
 * matches queues its action, so the tests flush posted events before they count. The id counter
 * outlives the services, which is why fixed ids are compared in the first test and later tests
 * work with ids they read back.
 */
#include "FakeHotKeyService.h"
#include "GlobalHotKey.h"
#include "TestEnvironment.h"

#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr Qt::KeyboardModifiers hyper = GlobalHotKey::controlOptionCommand;

QKeyCombination keys(Qt::Key key)
{
    return QKeyCombination(hyper, key);
}

} // namespace

class TestGlobalHotKey : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs first: the numbering is process-wide.
    void idsCountUpAndSkipRefusals();
    void actionRunsAfterTheEventOncePerPress();
    void destroyingFreesTheKeyAndDropsPendingPresses();

private:
    TestEnvironment m_environment;
};

void TestGlobalHotKey::idsCountUpAndSkipRefusals()
{
    FakeHotKeyService service;
    service.refuse(keys(Qt::Key_H));
    int pressedP = 0;
    int pressedH = 0;
    int pressedT = 0;
    auto p = GlobalHotKey::create(
        Qt::Key_P, hyper, [&] { ++pressedP; }, service);
    auto h = GlobalHotKey::create(
        Qt::Key_H, hyper, [&] { ++pressedH; }, service);
    auto t = GlobalHotKey::create(
        Qt::Key_T, hyper, [&] { ++pressedT; }, service);
    QVERIFY(p);
    QVERIFY(!h);
    QVERIFY(t);
    QCOMPARE(p->id(), 1u);
    // P took 1 and the refused H used up 2, which leaves 3 for T.
    QCOMPARE(t->id(), 3u);

    QCOMPARE(service.registrations().size(), 2);
    for (const auto &registration : service.registrations())
        QCOMPARE(registration.signature, 0x4B455354u); // "KEST"
    // The modifiers are spelled out instead of taken from hyper, so a change to that constant
    // shows up here.
    QCOMPARE(service.registrations().at(0).combination,
             QKeyCombination(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier, Qt::Key_P));

    QVERIFY(service.press(keys(Qt::Key_T)));
    QVERIFY(!service.press(keys(Qt::Key_H)));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(pressedP, 0);
    QCOMPARE(pressedH, 0);
    QCOMPARE(pressedT, 1);

    // A later hot key never takes the refused number.
    auto again = GlobalHotKey::create(
        Qt::Key_J, hyper, [] {}, service);
    QVERIFY(again);
    QCOMPARE(again->id(), 4u);
}

void TestGlobalHotKey::actionRunsAfterTheEventOncePerPress()
{
    FakeHotKeyService first;
    FakeHotKeyService second;
    int pressedA = 0;
    int pressedB = 0;
    auto a = GlobalHotKey::create(
        Qt::Key_A, hyper, [&] { ++pressedA; }, first);
    auto b = GlobalHotKey::create(
        Qt::Key_B, Qt::ControlModifier, [&] { ++pressedB; }, second);
    QVERIFY(a && b);
    // The numbering runs on across services: two hot keys on different ones still get neighbouring
    // ids.
    QCOMPARE(b->id(), a->id() + 1);

    // Two presses before one flush must give two calls; they are not merged into one.
    first.press(keys(Qt::Key_A));
    first.press(keys(Qt::Key_A));
    // Queued: nothing runs inside the window system's event.
    QCOMPARE(pressedA, 0);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(pressedA, 2);
    QCOMPARE(pressedB, 0);

    second.press(QKeyCombination(Qt::ControlModifier, Qt::Key_B));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(pressedA, 2);
    QCOMPARE(pressedB, 1);
}

void TestGlobalHotKey::destroyingFreesTheKeyAndDropsPendingPresses()
{
    FakeHotKeyService service;
    int pressed = 0;
    auto hotKey = GlobalHotKey::create(
        Qt::Key_P, hyper, [&] { ++pressed; }, service);
    QVERIFY(hotKey);
    // Read while the hot key exists, because the signal below is sent after it is gone.
    const quint32 id = hotKey->id();

    service.press(keys(Qt::Key_P));
    hotKey.reset();
    QVERIFY(!service.isRegistered(keys(Qt::Key_P)));
    // The press arrived before the destruction but is handled after it.
    Q_EMIT service.pressed(GlobalHotKey::signature(), id);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(pressed, 0);

    // The combination is free for the next registration.
    auto next = GlobalHotKey::create(
        Qt::Key_P, hyper, [&] { pressed += 10; }, service);
    QVERIFY(next);
    service.press(keys(Qt::Key_P));
    QCoreApplication::sendPostedEvents();
    // The new action adds 10, so 11 or more here would mean that the old one had run too.
    QCOMPARE(pressed, 10);
}

QTEST_GUILESS_MAIN(TestGlobalHotKey)
#include "TestGlobalHotKey.moc"
