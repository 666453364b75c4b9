/*
 * Applies the panel hints to a real window and reads them back with the external xprop program, so
 * the check does not depend on the code under test. The hints are applied once before the window
 * is mapped and once after, because the window manager takes part from then on. The compositing
 * check is driven by taking and dropping a selection from the test itself.
 */
#include "PanelWindowHints.h"
#include "PlatformBackends.h"
#include "TestEnvironment.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

// The panel's EWMH hints on a real X server with a window manager (scripts/headless gives both).
class TestPanelWindowHints : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void hintsBeforeAndAfterMapping();
    void compositingManagerIsTheSelectionOwner();

private:
    static QString property(QWidget *window, const QString &name);
    TestEnvironment m_environment;
};

void TestPanelWindowHints::initTestCase()
{
    if (QGuiApplication::platformName() != u"xcb"_s)
        QSKIP("needs an X server");
}

// Returns xprop's output line for one property, or an empty string if xprop cannot run or takes
// over 5 s, which fails the contains() and endsWith() checks. Trimming drops the final newline
// that would defeat endsWith().
QString TestPanelWindowHints::property(QWidget *window, const QString &name)
{
    QProcess xprop;
    xprop.start(u"xprop"_s, {u"-id"_s, QString::number(window->winId()), name});
    if (!xprop.waitForFinished(5000))
        return QString();
    return QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
}

void TestPanelWindowHints::hintsBeforeAndAfterMapping()
{
    const std::unique_ptr<PanelWindowHints> made = PlatformBackends::createPanelWindowHints();
    QVERIFY(made);
    PanelWindowHints &hints = *made;
    QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window.resize(200, 100);
    // winId() creates the native window without showing it, so there is something to set
    // properties on before mapping.
    hints.applyPanelHints(window.winId());
    const QString unmapped = property(&window, u"_NET_WM_STATE"_s);
    for (const QString &state :
         {u"_NET_WM_STATE_STICKY"_s, u"_NET_WM_STATE_SKIP_TASKBAR"_s, u"_NET_WM_STATE_SKIP_PAGER"_s})
        QVERIFY2(unmapped.contains(state), qPrintable(unmapped));
    // 4294967295 is 0xFFFFFFFF, the EWMH desktop number for "all desktops".
    QVERIFY(property(&window, u"_NET_WM_DESKTOP"_s).endsWith(u"4294967295"_s));

    // Qt writes its own states when it maps the window; the window manager keeps ours beside them. Window
    // managers that do not list the sticky state show it as the desktop "all".
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    hints.applyPanelHints(window.winId());
    // The window manager updates the state in its own time, so the check is repeated for up to 3
    // s.
    QTRY_VERIFY_WITH_TIMEOUT(property(&window, u"_NET_WM_STATE"_s).contains(u"_NET_WM_STATE_SKIP_PAGER"_s),
                             3000);
    const QString mapped = property(&window, u"_NET_WM_STATE"_s);
    for (const QString &state : {u"_NET_WM_STATE_SKIP_TASKBAR"_s, u"_NET_WM_STATE_ABOVE"_s})
        QVERIFY2(mapped.contains(state), qPrintable(mapped));
    QTRY_VERIFY_WITH_TIMEOUT(property(&window, u"_NET_WM_DESKTOP"_s).endsWith(u"4294967295"_s), 3000);
}

void TestPanelWindowHints::compositingManagerIsTheSelectionOwner()
{
    const std::unique_ptr<PanelWindowHints> made = PlatformBackends::createPanelWindowHints();
    QVERIFY(made);
    PanelWindowHints &hints = *made;
    // Holds only if the X server was started without a compositing manager.
    QVERIFY(!hints.hasCompositingManager());

    // Stand in for a compositing manager by owning its selection on screen 0.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    QVERIFY(x11);
    xcb_connection_t *c = x11->connection();
    QWidget owner;
    // Only an X window can own a selection, so the native window is forced into being here.
    owner.winId();
    const QByteArray name = "_NET_WM_CM_S0";
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, false, static_cast<uint16_t>(name.size()), name.constData()), nullptr);
    QVERIFY(reply);
    const xcb_atom_t selection = reply->atom;
    // xcb allocates the reply and leaves freeing it to the caller.
    std::free(reply);
    xcb_set_selection_owner(c, static_cast<xcb_window_t>(owner.winId()), selection, XCB_CURRENT_TIME);
    // xcb buffers requests; the flush sends the new ownership to the server before the question is
    // asked.
    xcb_flush(c);
    QVERIFY(hints.hasCompositingManager());
    // With no owner the answer must turn false again, so it cannot be remembered from the earlier
    // call.
    xcb_set_selection_owner(c, XCB_WINDOW_NONE, selection, XCB_CURRENT_TIME);
    xcb_flush(c);
    QVERIFY(!hints.hasCompositingManager());
}

QTEST_MAIN(TestPanelWindowHints)
#include "TestPanelWindowHints.moc"
