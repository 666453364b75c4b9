// Runs the hot keys, the reorder key and the focus guard on the real X server and prints what happens, one
// line per event, for the end-to-end scripts. Test-only: the product wires the same classes in its delegate.
#include "DebugLog.h"
#include "GlobalHotKey.h"
#include "HotKeyService.h"
#include "LogSink.h"
#include "ModifierMonitor.h"
#include "WindowSystem.h"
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

QElapsedTimer g_clock;

void say(const QString &line) {
    const QByteArray bytes = QByteArray::number(g_clock.elapsed()) + ' ' + line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

class PrintingSink final : public LogSink {
public:
    void write(Level, const QString &category, const QString &message) override {
        say(u"log "_s + category + u' ' + message);
    }
};

} // namespace

int main(int argc, char **argv) {
    g_clock.start();
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    PrintingSink sink;
    DebugLog::setSink(&sink);

    QCommandLineParser parser;
    parser.addOption({u"hotkeys"_s, u"Registers Ctrl+Alt+Super with these letters"_s, u"letters"_s});
    parser.addOption({u"window"_s, u"Shows a window of our own"_s});
    parser.addOption({u"activate"_s, u"Activates our window on every hot key"_s});
    parser.addOption({u"modifiers"_s, u"Prints the raw modifier state"_s});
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
        HotKeyService *service = WindowSystem::createHotKeyService(DebugLog::sink(), &owner);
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

    if (parser.isSet(u"modifiers"_s)) {
        ModifierMonitor *monitor = WindowSystem::createModifierMonitor(DebugLog::sink(), &owner);
        QObject::connect(monitor, &ModifierMonitor::modifiersChanged, &owner,
                         [](Qt::KeyboardModifiers modifiers) {
                             say(u"modifiers "_s + QString::number(modifiers.toInt(), 16));
                         });
    }

    if (parser.isSet(u"front"_s)) {
        Workspace *workspace = WindowSystem::createWorkspace(DebugLog::sink(), &owner);
        auto *timer = new QTimer(&owner);
        auto last = std::make_shared<QString>();
        QObject::connect(timer, &QTimer::timeout, &owner, [workspace, last] {
            const auto front = workspace->frontmostApplication();
            const QString text = front ? u"front id="_s + front->bundleIdentifier.value_or(u"-"_s) +
                                             u" name="_s + front->localizedName.value_or(u"-"_s) +
                                             u" pid="_s + QString::number(front->processIdentifier) +
                                             u" self="_s + (front->isCurrentApplication ? u"1"_s : u"0"_s)
                                       : u"front none"_s;
            if (text != *last) {
                *last = text;
                say(text);
            }
        });
        timer->start(200);
    }

    say(u"ready"_s);
    return application.exec();
}
