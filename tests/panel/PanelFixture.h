#pragma once

#include "FakeAITaskClient.h"
#include "FakeNotifier.h"
#include "FakeSecureStore.h"
#include "FakeSoundPlayer.h"
#include "FakeStateStorage.h"
#include "FixedClock.h"
#include "FocusStore.h"
#include "TestEnvironment.h"

#include <QImage>
#include <memory>

class FocusPanelView;
class PanelController;
class QWidget;

// A store on fakes for the panel's tests (storage, keyring, clock at local noon of a known day, AI client,
// notifications, sounds), without a saved state or an inbox, and with every animation off.
class PanelFixture
{
public:
    explicit PanelFixture(const QString &tasksText = QString());

    FocusStore &store() { return *m_store; }
    FocusStore *operator->() { return m_store.get(); }

    // The list written as TaskFixture text.
    void setTasks(const QString &tasksText);
    QString describeTasks() const;

    // The panel's root view over this store, without the panel window's callbacks, shown and exposed at
    // the panel's usual height.
    std::unique_ptr<FocusPanelView> showView();
    // The panel window's controller over this store, without callbacks, shown, pinned and exposed.
    std::unique_ptr<PanelController> showPanel();

    // The pointer entering (or leaving) `widget`, as the window system reports it.
    static void hover(QWidget *widget, bool inside);

    // The widget drawn over a plain desktop colour, as a person would see it on screen.
    static QImage render(QWidget *widget, const QColor &desktop = QColor(0xC9, 0xD3, 0xDD));
    // The panel window drawn at its place in the panel's frame, whose transparent sides show the desktop.
    static QImage renderFrame(QWidget *panel, const QColor &desktop = QColor(0xC9, 0xD3, 0xDD));

    TestEnvironment environment;
    FakeStateStorage storage;
    FakeSecureStore keychain;
    FixedClock clock;
    FakeAITaskClient ai;
    FakeNotifier notifier;
    FakeSoundPlayer sound;

private:
    std::unique_ptr<FocusStore> m_store;
};
