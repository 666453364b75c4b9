// Runs the hot keys, the reorder key and the focus guard on the real X server and prints what happens, one
// line per event prefixed with the milliseconds since start, for the end-to-end scripts. Test-only: the
// application's delegate wires the same classes.
#include "BlockedApp.h"
#include "DebugLog.h"
#include "FocusGuardController.h"
#include "FocusStore.h"
#include "GlobalHotKey.h"
#include "HotKeyService.h"
#include "LogSink.h"
#include "ModifierMonitor.h"
#include "Notifier.h"
#include "PlatformBackends.h"
#include "ReorderKeyController.h"
#include "SoundPlayer.h"
#include "StoreFakes.h"
#include "StoreSettings.h"
#include "Workspace.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Started first in main(), before QApplication, so the printed times include the toolkit's own
// start-up. say() relies on that start, because elapsed() is undefined on a timer that was never
// started.
QElapsedTimer g_clock;

void say(const QString &line)
{
    // The line is built whole and flushed at once. Into a pipe stdout is block-buffered, so
    // without the flush a script waiting for "ready" would see nothing until the process ends.
    const QByteArray bytes = QByteArray::number(g_clock.elapsed()) + ' ' + line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

class PrintingSink final : public LogSink
{
public:
    void write(Level, const QString &category, const QString &message) override
    {
        say(u"log "_s + category + u' ' + message);
    }
};

class PrintingSoundPlayer final : public SoundPlayer
{
public:
    void play(const QString &name) override { say(u"sound "_s + name); }
};

class PrintingNotifier final : public Notifier
{
public:
    void requestPermissionIfNeeded() override {}
    void notify(const QString &title, const QString &body, const QString &identifier) override
    {
        say(u"notify "_s + title + u'|' + body + u'|' + identifier);
    }
};

} // namespace

int main(int argc, char **argv)
{
    g_clock.start();
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    PrintingSink sink;
    DebugLog::setSink(&sink);

    QCommandLineParser parser;
    parser.addOption({u"hotkeys"_s, u"Registers Ctrl+Alt+Super with each of these letters"_s, u"letters"_s});
    parser.addOption({u"window"_s, u"Shows a window of our own"_s});
    parser.addOption({u"activate"_s, u"Activates our window on every hot key"_s});
    parser.addOption({u"reorder"_s, u"Runs the reorder key controller"_s});
    parser.addOption({u"guard"_s, u"Runs the focus guard"_s});
    parser.addOption({u"block"_s, u"Blocks applications with this name"_s, u"name"_s});
    parser.addOption({u"block-id"_s, u"Blocks the application with this desktop-file id"_s, u"id"_s});
    parser.addOption({u"front"_s, u"Prints the frontmost application when it changes"_s});
    parser.process(application);

    QObject owner;
    std::unique_ptr<QWidget> window;
    if (parser.isSet(u"window"_s)) {
        window = std::make_unique<QWidget>();
        window->setWindowTitle(u"kestrane driver"_s);
        window->resize(200, 120);
        window->show();
        say(u"window "_s + QString::number(window->winId()));
    }

    std::vector<std::unique_ptr<GlobalHotKey>> hotKeys;
    if (parser.isSet(u"hotkeys"_s)) {
        HotKeyService *service = PlatformBackends::createHotKeyService(DebugLog::sink(), &owner);
        const bool activate = parser.isSet(u"activate"_s);
        for (QChar letter : parser.value(u"hotkeys"_s)) {
            const auto key = static_cast<Qt::Key>(Qt::Key_A + (letter.toUpper().unicode() - u'A'));
            auto hotKey = GlobalHotKey::create(
                key, GlobalHotKey::controlOptionCommand,
                [letter, activate, &window] {
                    say(u"pressed "_s + letter);
                    if (activate && window) {
                        window->raise();
                        window->activateWindow();
                    }
                },
                *service);
            say((hotKey ? u"registered "_s : u"refused "_s) + letter);
            if (hotKey)
                hotKeys.push_back(std::move(hotKey));
        }
    }

    FocusStore store(StoreFakes::shared().servicesOnSystemClock(),
                     {.persistent = false, .watchInbox = false});
    std::unique_ptr<ReorderKeyController> reorder;
    if (parser.isSet(u"reorder"_s)) {
        QObject::connect(&store.settings(), &StoreSettings::isReorderKeyPressedChanged, &owner, [&store] {
            say(u"reorder "_s + (store.settings().isReorderKeyPressed() ? u"1"_s : u"0"_s));
        });
        reorder = std::make_unique<ReorderKeyController>(
            store, PlatformBackends::createModifierMonitor(DebugLog::sink(), &owner));
    }

    Workspace *workspace = PlatformBackends::createWorkspace(DebugLog::sink(), &owner);
    PrintingSoundPlayer sound;
    PrintingNotifier notifier;
    std::unique_ptr<FocusGuardController> guard;
    if (parser.isSet(u"guard"_s)) {
        BlockedAppList blocked;
        for (const QString &name : parser.values(u"block"_s))
            blocked.append({name, name, std::nullopt, std::nullopt});
        for (const QString &id : parser.values(u"block-id"_s))
            blocked.append({id, id, id, std::nullopt});
        store.settings().setBlockedApps(blocked);
        store.settings().setIsFocusGuardEnabled(true);
        QObject::connect(&store, &FocusStore::sortStatusChanged, &owner,
                         [&store] { say(u"status "_s + store.sortStatus()); });
        guard = std::make_unique<FocusGuardController>(
            store, [] { say(u"showPanel"_s); }, *workspace, sound, notifier);
    }

    if (parser.isSet(u"front"_s)) {
        auto *timer = new QTimer(&owner);
        auto last = std::make_shared<QString>();
        QObject::connect(timer, &QTimer::timeout, &owner, [workspace, last] {
            const auto front = workspace->frontmostApplication();
            const QString text = front ? u"front id="_s + front->bundleIdentifier.value_or(u"-"_s) +
                                             u" name="_s + front->localizedName.value_or(u"-"_s) +
                                             u" self="_s + (front->isCurrentApplication ? u"1"_s : u"0"_s)
                                       : u"front none"_s;
            if (text != *last) {
                *last = text;
                say(text);
            }
        });
        timer->start(100);
    }

    say(u"ready"_s);
    const int status = application.exec();
    DebugLog::setSink(nullptr);
    return status;
}
