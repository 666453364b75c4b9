/*
 * Runs PortalHotKeyService against a fake desktop portal on a private bus and checks that each key
 * ends up either bound by the portal or grabbed by the fallback service. A test picks an Answer;
 * FakeShortcutsPortal then returns request paths and queues or withholds the matching Response
 * signals, while ClosedObjects records what the service closes. init() sets up a new fake on a new
 * connection for every test and data row, and cleanup() takes it down. The shortcut types have to
 * be registered before the first message carries them, which initTestCase() does.
 */
#include "CapturingLogSink.h"
#include "FakeHotKeyService.h"
#include "PortalHotKeyService.h"
#include "PortalShortcut.h"
#include "PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kPath = u"/org/freedesktop/portal/desktop"_s;

// The service is expected to spell these modifiers CTRL+ALT+LOGO in a trigger, Meta being LOGO.
constexpr Qt::KeyboardModifiers hyper = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// How the portal below answers, each a way a real desktop has been seen to answer.
enum class Answer {
    // Each shortcut comes back with its preferred trigger as the trigger description.
    bindsAll,
    // Success, with one shortcut missing from the answer.
    leavesOneOut,
    // Success, with one shortcut that has no trigger (another program holds its keys).
    leavesOneWithoutTrigger,
    // The session opens normally, then the binding gets response code 2 and no results.
    refusesBinding,
    // CreateSession's Response never comes (a desktop that asks the user in a dialog nobody answers).
    neverAnswersSession,
    // The session opens normally, but the Response to BindShortcuts is withheld.
    neverAnswersBinding,
};

// Records the Close calls on request and session objects below the portal's path.
class ClosedObjects : public QDBusVirtualObject
{
    Q_OBJECT

public:
    // One entry for each Close, as the interface's last part and the path's last part, in order of
    // arrival.
    QStringList closed;

    QString introspect(const QString &) const override { return {}; }
    // Serves the whole subtree, so no object has to exist for each session or request. Returning
    // false leaves the message to Qt, which answers the caller with an error; returning true means
    // the reply was sent here.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() != u"Close"_s)
            return false;
        // Close on org.freedesktop.portal.Session at ".../session/1_7/Kestrane" is recorded as
        // "Session Kestrane".
        closed.append(message.interface().section(u'.', -1) + u' ' + message.path().section(u'/', -1));
        connection.send(message.createReply());
        return true;
    }
};

// org.freedesktop.portal.GlobalShortcuts as the portal's front end offers it: every call answers with a
// request path at once and the outcome later, as that request's Response signal.
class FakeShortcutsPortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")

public:
    explicit FakeShortcutsPortal(QDBusConnection connection)
        : m_connection(std::move(connection))
    {}

    Answer answer = Answer::bindsAll;
    // Stays empty until CreateSession arrives, which the test uses as the sign that the service
    // has made its call.
    QVariantMap sessionOptions;
    PortalShortcutList boundShortcuts;
    QString session;
    // Path of the request whose Response was withheld, so that a test can still answer it later
    // through respond().
    QString pendingRequest;

    // The Response of a request, as the portal emits it.
    void respond(const QString &requestPath, uint code, const QVariantMap &results)
    {
        // Built by hand because the signal comes from the request's path and interface, not from
        // the ones this object is registered under.
        QDBusMessage signal =
            QDBusMessage::createSignal(requestPath, u"org.freedesktop.portal.Request"_s, u"Response"_s);
        signal << code << results;
        m_connection.send(signal);
    }

    // Sends Activated for any id, whether or not it was bound, so a test can check that the
    // service ignores presses of keys it has moved to the fallback.
    void activate(const QString &shortcutId)
    {
        QDBusMessage signal =
            QDBusMessage::createSignal(kPath, u"org.freedesktop.portal.GlobalShortcuts"_s, u"Activated"_s);
        signal << QVariant::fromValue(QDBusObjectPath(session)) << shortcutId << qulonglong(0)
               << QVariantMap();
        m_connection.send(signal);
    }

public Q_SLOTS:
    QDBusObjectPath CreateSession(const QVariantMap &options)
    {
        sessionOptions = options;
        // The session path is set even when the answer is withheld, so a late Response and
        // activate() can still name it.
        session =
            kPath + u"/session/"_s + sender() + u'/' + options.value(u"session_handle_token"_s).toString();
        const QString path = requestPath(options);
        if (answer == Answer::neverAnswersSession)
            pendingRequest = path;
        else
            later(path, 0, {{u"session_handle"_s, QVariant::fromValue(QDBusObjectPath(session))}});
        return QDBusObjectPath(path);
    }

    // Records what was asked for, then builds the answer from the same list, altered as the chosen
    // Answer demands. The session handle and parent window are ignored.
    QDBusObjectPath BindShortcuts(const QDBusObjectPath &, const QList<PortalShortcut> &shortcuts,
                                  const QString &, const QVariantMap &options)
    {
        boundShortcuts = shortcuts;
        const QString path = requestPath(options);
        PortalShortcutList answered;
        for (const PortalShortcut &shortcut : shortcuts) {
            const QString trigger = shortcut.properties.value(u"preferred_trigger"_s).toString();
            if (answer == Answer::leavesOneOut && shortcut.id == u"hide-panel"_s)
                continue;
            // The shortcut stays in the list with an empty trigger description, unlike
            // leavesOneOut, where it is missing altogether.
            const bool withoutTrigger =
                answer == Answer::leavesOneWithoutTrigger && shortcut.id == u"hide-panel"_s;
            answered.append({shortcut.id,
                             {{u"description"_s, shortcut.properties.value(u"description"_s)},
                              {u"trigger_description"_s, withoutTrigger ? QString() : trigger}}});
        }
        if (answer == Answer::neverAnswersBinding)
            pendingRequest = path;
        else if (answer == Answer::refusesBinding)
            later(path, 2, {});
        else
            later(path, 0, {{u"shortcuts"_s, QVariant::fromValue(answered)}});
        return QDBusObjectPath(path);
    }

private:
    // Turns the caller's unique bus name into a path element: ":1.7" loses its colon and becomes
    // "1_7". message() is valid only while a D-Bus call is being handled, so this must run inside
    // a slot and not from the queued response.
    QString sender() const { return message().service().mid(1).replace(u'.', u'_'); }
    // The path follows from the caller's name and its handle_token, so a client can work it out
    // and listen for the Response before making the call.
    QString requestPath(const QVariantMap &options) const
    {
        return kPath + u"/request/"_s + sender() + u'/' + options.value(u"handle_token"_s).toString();
    }
    // After the method's reply, as the real portal does it.
    void later(const QString &path, uint code, const QVariantMap &results)
    {
        // The queued call runs once the slot has returned and its reply is out. The arguments are
        // captured by value because the references are dead by then.
        QMetaObject::invokeMethod(
            this, [this, path, code, results] { respond(path, code, results); }, Qt::QueuedConnection);
    }

    QDBusConnection m_connection;
};

// One hot key as the tests register it; the label's name doubles as the shortcut id on the
// portal's side.
struct Key
{
    quint32 id;
    Qt::Key key;
    HotKeyService::Label label;
};

// The order matters: the tests expect the portal to receive the shortcuts in this order and look
// them up by index.
const Key keys[] = {
    {1, Qt::Key_P, {u"toggle-panel"_s, u"パネルを表示 / 隠す"_s}},
    {2, Qt::Key_H, {u"hide-panel"_s, u"パネルを隠す"_s}},
    {3, Qt::Key_T, {u"new-todo"_s, u"新規TODOを追加"_s}},
};

} // namespace

Q_DECLARE_METATYPE(Answer)

class TestPortalHotKeyService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void everyAnswerEndsWithEachKeySomewhere_data();
    void everyAnswerEndsWithEachKeySomewhere();
    void aLateSessionIsClosed();

private:
    std::unique_ptr<PrivateSessionBus> m_bus;
    std::unique_ptr<FakeShortcutsPortal> m_portal;
    std::unique_ptr<ClosedObjects> m_closed;
    // Qt keeps connections by name, so cleanup() finds the one init() opened through this.
    QString m_portalName;
    // Numbers both the portal's and the client's connection; reusing a name would return the
    // existing connection instead of a new one.
    int m_round = 0;
};

void TestPortalHotKeyService::initTestCase()
{
    registerPortalShortcutTypes();
    m_bus = std::make_unique<PrivateSessionBus>();
    QVERIFY2(m_bus->isRunning(), "dbus-daemon did not start");
}

void TestPortalHotKeyService::init()
{
    // A connection of its own for every test: a late answer of one test never reaches the next.
    m_portalName = u"portal%1"_s.arg(++m_round);
    QDBusConnection side = QDBusConnection::connectToBus(m_bus->address(), m_portalName);
    m_portal = std::make_unique<FakeShortcutsPortal>(side);
    m_closed = std::make_unique<ClosedObjects>();
    QVERIFY(side.registerObject(kPath, m_portal.get(), QDBusConnection::ExportAllSlots));
    QVERIFY(side.registerVirtualObject(kPath + u"/session"_s, m_closed.get(), QDBusConnection::SubPath));
    QVERIFY(side.registerVirtualObject(kPath + u"/request"_s, m_closed.get(), QDBusConnection::SubPath));
    // The name is claimed last, so a client that finds the portal also finds its objects in place.
    QVERIFY(side.registerService(u"org.freedesktop.portal.Desktop"_s));
}

// Takes the name and the object tree off the bus before the objects are destroyed, so no call can
// reach a deleted one. UnregisterTree also covers the session and request handlers below kPath.
void TestPortalHotKeyService::cleanup()
{
    QDBusConnection side(m_portalName);
    side.unregisterService(u"org.freedesktop.portal.Desktop"_s);
    side.unregisterObject(kPath, QDBusConnection::UnregisterTree);
    QDBusConnection::disconnectFromBus(m_portalName);
    m_portal.reset();
    m_closed.reset();
}

void TestPortalHotKeyService::everyAnswerEndsWithEachKeySomewhere_data()
{
    QTest::addColumn<Answer>("answer");
    // The keys that end up as X11 grabs, and the log's error line.
    QTest::addColumn<QList<Qt::Key>>("grabbed");
    // Empty when no error is expected; the test then waits for any line in the "app" category.
    QTest::addColumn<QString>("error");
    // Expected Close records in order, compared as prefixes because the tail of a request's path
    // is its token, which is not fixed here.
    QTest::addColumn<QStringList>("closed");

    QTest::newRow("binds all") << Answer::bindsAll << QList<Qt::Key>{} << QString() << QStringList{};
    QTest::newRow("leaves one out")
        << Answer::leavesOneOut << QList<Qt::Key>{Qt::Key_H}
        << u"global hot key hide-panel not bound by the desktop portal; taken as an X11 key grab instead"_s
        << QStringList{};
    QTest::newRow("one without a trigger") << Answer::leavesOneWithoutTrigger << QList<Qt::Key>{Qt::Key_H}
                                           << u"global hot key hide-panel bound by the desktop portal "
                                              u"without a trigger; taken as an X11 key grab "
                                              u"instead"_s
                                           << QStringList{};
    // The session was already open when the binding was refused, so it has to be closed.
    QTest::newRow("refuses the binding")
        << Answer::refusesBinding << QList<Qt::Key>{Qt::Key_P, Qt::Key_H, Qt::Key_T}
        << u"global hot keys refused by the desktop portal: binding refused (response 2); 3 of 3 taken as "
           u"X11 "
           u"key grabs instead"_s
        << QStringList{u"Session Kestrane"_s};
    // The service never learned of a session, so the request is all it can close.
    QTest::newRow("never answers the session")
        << Answer::neverAnswersSession << QList<Qt::Key>{Qt::Key_P, Qt::Key_H, Qt::Key_T}
        << u"global hot keys: no answer from the desktop portal within 0.5 s; 3 of 3 taken as X11 key grabs "
           u"instead"_s
        << QStringList{u"Request"_s};
    // Both exist by the time the wait runs out: the pending request is closed first, then the
    // session.
    QTest::newRow("never answers the binding")
        << Answer::neverAnswersBinding << QList<Qt::Key>{Qt::Key_P, Qt::Key_H, Qt::Key_T}
        << u"global hot keys: no answer from the desktop portal within 0.5 s; 3 of 3 taken as X11 key grabs "
           u"instead"_s
        << QStringList{u"Request"_s, u"Session Kestrane"_s};
}

void TestPortalHotKeyService::everyAnswerEndsWithEachKeySomewhere()
{
    QFETCH(Answer, answer);
    QFETCH(QList<Qt::Key>, grabbed);
    QFETCH(QString, error);
    QFETCH(QStringList, closed);
    m_portal->answer = answer;

    CapturingLogSink log;
    auto *fallback = new FakeHotKeyService;
    // The 500 ms limit is the "0.5 s" in the expected messages. Service and portal share this
    // thread on separate connections, so the portal's slots run only while the test spins the
    // event loop; a service that blocked on a reply would stall.
    PortalHotKeyService service(QDBusConnection::connectToBus(m_bus->address(), u"client%1"_s.arg(m_round)),
                                log, fallback, nullptr, 500);
    QSignalSpy pressed(&service, &HotKeyService::pressed);
    for (const Key &key : keys)
        QVERIFY(service.registerHotKey(0x4B455354, key.id, QKeyCombination(hyper, key.key), key.label));

    // Every combination goes to the desktop at once, with the same token at every start, in the session's
    // request (where one desktop reads them) and in the binding (where the others do).
    QTRY_VERIFY(!m_portal->sessionOptions.isEmpty());
    QCOMPARE(m_portal->sessionOptions.value(u"session_handle_token"_s).toString(), u"Kestrane"_s);
    // A nested D-Bus structure arrives still marshalled inside the variant; qdbus_cast unpacks it
    // into the list.
    const auto offered = qdbus_cast<PortalShortcutList>(m_portal->sessionOptions.value(u"shortcuts"_s));
    QCOMPARE(offered.size(), 3);
    QCOMPARE(offered.at(0).id, u"toggle-panel"_s);
    QCOMPARE(offered.at(0).properties.value(u"preferred_trigger"_s).toString(), u"CTRL+ALT+LOGO+p"_s);
    QCOMPARE(offered.at(0).properties.value(u"description"_s).toString(), u"パネルを表示 / 隠す"_s);
    // Without a session there is nothing to bind to, so BindShortcuts is not expected in that row.
    if (answer != Answer::neverAnswersSession) {
        QTRY_COMPARE(m_portal->boundShortcuts.size(), 3);
        QCOMPARE(m_portal->boundShortcuts.at(2).properties.value(u"preferred_trigger"_s).toString(),
                 u"CTRL+ALT+LOGO+t"_s);
    }

    const bool everyKeyPlaced = QTest::qWaitFor([&] {
        return error.isEmpty() ? !log.messages(u"app"_s).isEmpty() : log.messages(u"app"_s).contains(error);
    });
    QVERIFY2(everyKeyPlaced, qPrintable(log.messages(u"app"_s).join(u'\n')));
    QList<Qt::Key> keysGrabbed;
    for (const auto &registration : fallback->registrations())
        keysGrabbed.append(registration.combination.key());
    // Grabs must come in registration order: P, H, T when the whole set falls back, H alone when
    // just hide-panel does.
    QCOMPARE(keysGrabbed, grabbed);
    QTRY_COMPARE(m_closed->closed.size(), closed.size());
    for (qsizetype i = 0; i < closed.size(); ++i)
        QVERIFY2(m_closed->closed.at(i).startsWith(closed.at(i)), qPrintable(m_closed->closed.join(u", "_s)));

    // A press of each key arrives once, from the portal or from the grab, never from both.
    for (const Key &key : keys) {
        // Each key is pressed by both routes, six presses for three expected signals. With
        // leavesOneOut, the portal's hide-panel press must be dropped and the grab's must count,
        // while for the other two keys it is the reverse.
        m_portal->activate(key.label.name);
        fallback->press(QKeyCombination(hyper, key.key));
    }
    QTRY_COMPARE(pressed.size(), 3);
    // The wait above stops at the third signal, so this gives a surplus fourth one time to arrive.
    QTest::qWait(50);
    QCOMPARE(pressed.size(), 3);
    QList<quint32> ids;
    for (const QList<QVariant> &press : std::as_const(pressed))
        ids.append(press.at(1).toUInt());
    // Presses through the portal cross the bus and may arrive after those from the grabs, so the
    // ids are sorted before comparing.
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, (QList<quint32>{1, 2, 3}));
}

void TestPortalHotKeyService::aLateSessionIsClosed()
{
    // The desktop answers after the keys went to the grabs: its session is closed, and its presses ignored.
    m_portal->answer = Answer::neverAnswersSession;
    CapturingLogSink log;
    auto *fallback = new FakeHotKeyService;
    PortalHotKeyService service(QDBusConnection::connectToBus(m_bus->address(), u"client%1"_s.arg(m_round)),
                                log, fallback, nullptr, 300);
    QSignalSpy pressed(&service, &HotKeyService::pressed);
    QVERIFY(service.registerHotKey(0x4B455354, 1, QKeyCombination(hyper, Qt::Key_P), keys[0].label));
    QTRY_COMPARE(fallback->registrations().size(), 1);
    // Running out of the 300 ms limit has two effects, the grab above and the closing of the
    // pending request; both must be seen before the late answer is sent.
    QTRY_COMPARE(m_closed->closed.size(), 1);

    m_portal->respond(m_portal->pendingRequest, 0,
                      {{u"session_handle"_s, QVariant::fromValue(QDBusObjectPath(m_portal->session))}});
    // Entry 0 is the request closed at the timeout; entry 1 must be the session that the late
    // answer announced.
    QTRY_COMPARE(m_closed->closed.size(), 2);
    QCOMPARE(m_closed->closed.at(1), u"Session Kestrane"_s);
    m_portal->activate(u"toggle-panel"_s);
    // An absent signal can only be checked by waiting; 100 ms lets the Activated message cross the
    // bus.
    QTest::qWait(100);
    QCOMPARE(pressed.size(), 0);
    // The late answer must neither drop the existing grab nor add a second one.
    QCOMPARE(fallback->registrations().size(), 1);
}

QTEST_GUILESS_MAIN(TestPortalHotKeyService)
#include "TestPortalHotKeyService.moc"
