#include "PanelFixture.h"

#include "FocusPanel.h"
#include "FocusPanelView.h"
#include "PanelController.h"
#include "PanelGeometry.h"
#include "PanelMotion.h"
#include "PanelTheme.h"
#include "StoreFakes.h"
#include "TaskFixture.h"
#include "TaskListState.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>

PanelFixture::PanelFixture(const QString &tasksText)
    : clock(QDateTime(QDate(2024, 5, 10), QTime(12, 0)))
{
    PanelMotion::setAnimationsEnabled(false);
    PanelTheme::setAppearance(PanelTheme::Appearance::light);
    FocusStoreServices services;
    services.storage = &storage;
    services.secureStore = &keychain;
    services.clock = &clock;
    services.ai = &ai;
    services.notifier = &notifier;
    services.sound = &sound;
    // The store is the last member of the class, so it is destroyed before the fakes it points to.
    m_store = std::make_unique<FocusStore>(StoreFakes::shared().complete(services),
                                           FocusStoreOptions{.persistent = false, .watchInbox = false});
    if (!tasksText.isEmpty())
        setTasks(tasksText);
}

void PanelFixture::setTasks(const QString &tasksText)
{
    m_store->taskList().setTasks(TaskFixture::parse(tasksText));
}

QString PanelFixture::describeTasks() const
{
    return TaskFixture::describe(m_store->taskList().tasks());
}

QImage PanelFixture::render(QWidget *widget, const QColor &desktop)
{
    const qreal ratio = 2.0;
    QImage image(widget->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    // Lets the painter work in widget coordinates: a widget 344 wide fills 688 pixels.
    image.setDevicePixelRatio(ratio);
    image.fill(desktop);
    QPainter painter(&image);
    widget->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

QImage PanelFixture::renderFrame(QWidget *panel, const QColor &desktop)
{
    const QRect window = panel->geometry();
    const QRect frame = PanelGeometry::frameForWindow(window);
    const qreal ratio = 2.0;
    QImage image(frame.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(desktop);
    QPainter painter(&image);
    panel->render(&painter, window.topLeft() - frame.topLeft(), QRegion(),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

std::unique_ptr<FocusPanelView> PanelFixture::showView()
{
    auto view = std::make_unique<FocusPanelView>(m_store.get(), nullptr, nullptr, nullptr, nullptr);
    view->resize(view->width(), 500);
    view->show();
    // QVERIFY returns without a value, which this function cannot do, so a failure ends the
    // process.
    if (!QTest::qWaitForWindowExposed(view.get()))
        qFatal("the panel view was never exposed");
    return view;
}

std::unique_ptr<PanelController> PanelFixture::showPanel()
{
    auto controller = std::make_unique<PanelController>(
        m_store.get(), [] {}, [] {});
    controller->showAndPin();
    if (!QTest::qWaitForWindowExposed(controller->panel()))
        qFatal("the panel window was never exposed");
    return controller;
}

void PanelFixture::hover(QWidget *widget, bool inside)
{
    if (inside) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
        QCoreApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &leave);
    }
}
