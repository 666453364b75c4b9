#pragma once

#include "FakeAITaskClient.h"
#include "FocusStore.h"
#include "StoreFakes.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QObject>
#include <QString>
#include <memory>

// The base of a test of one of the application's windows: a fresh test environment, a store of fakes with a
// scripted AI client, and the window's controller on that store, made in the test's init() and dropped in its
// cleanup(), controller first, so that no window outlives the store it shows.
template<typename Controller>
class WindowTest : public QObject
{
protected:
    // The style the desktop session gives Qt applications; the offscreen platform would fall back to another.
    static void useDesktopStyle() { QApplication::setStyle(QStringLiteral("Fusion")); }

    // `services` with the AI client and every other member it leaves empty taken from the fakes.
    void makeWindow(FocusStoreServices services = {})
    {
        m_environment = std::make_unique<TestEnvironment>();
        m_ai = std::make_unique<FakeAITaskClient>();
        services.ai = m_ai.get();
        m_store = std::make_unique<FocusStore>(StoreFakes::shared().complete(services),
                                               FocusStoreOptions{.persistent = false, .watchInbox = false});
        m_controller = std::make_unique<Controller>(m_store.get());
    }

    void dropWindow()
    {
        m_controller.reset();
        m_store.reset();
        m_ai.reset();
        m_environment.reset();
    }

    // The window's child of that object name; a test that names none there cannot go on.
    template<typename T>
    T *control(const QString &name) const
    {
        T *found = m_controller->window()->template findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }

    std::unique_ptr<TestEnvironment> m_environment;
    std::unique_ptr<FakeAITaskClient> m_ai;
    std::unique_ptr<FocusStore> m_store;
    std::unique_ptr<Controller> m_controller;
};
