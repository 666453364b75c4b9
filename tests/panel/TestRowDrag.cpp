/*
 * Each test gets a fresh panel over the list "A B+ b1>B C" from init() and then goes through
 * press(), moveTo() and release(), in that order, because press() picks the handle that the other
 * two send events to. The rows are reordered while the pointer moves, so the tests compare
 * describeTasks() during the drag as well as after it. The drag state, the preview, the panel's
 * width and the drop setting show whether a drag is running and whether it has been cleared away.
 * cleanup() lets go of a button still held before it takes the panel down.
 */
#include "Composer.h"
#include "DataRows.h"
#include "DragController.h"
#include "DraggingTaskPreview.h"
#include "FocusPanel.h"
#include "FocusPanelView.h"
#include "MotionDriver.h"
#include "PanelController.h"
#include "PanelFixture.h"
#include "PanelLineEdit.h"
#include "QuadrantBoardView.h"
#include "ReorderHandle.h"
#include "RowDragCoordinator.h"
#include "StoreSettings.h"
#include "TaskFixture.h"
#include "TaskListArea.h"
#include "TaskListState.h"
#include "TaskRow.h"

#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;

// Drags driven through the real reorder handles of a shown panel: the pointer is pressed on a handle, moved
// to places given in the panel's content coordinates, and released, as the window system would deliver it
// to the handle that took the press.
class TestRowDrag : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void dragOnARealHandle();
    void dropsOnCellsWithTheBoardLeftOpen();
    void dragsThatGetNoRelease_data();
    void dragsThatGetNoRelease();
    void draggedRowRemovedByAnotherChange();
    void onlyRowsInTheListsViewCount();
    void liveMovesSpringWhileTheHitTestUsesTheLayout();

private:
    FocusPanelView *view() const { return m_controller->view(); }
    FocusStore &store() { return m_fixture->store(); }
    ReorderHandle *handleOf(const QString &title) const;
    QRectF frameOf(const QString &title) const;
    void press(const QString &title);
    // Moves the held pointer to `location` in the panel's content coordinates.
    void moveTo(const QPointF &location);
    void release();
    // Six pixels below the centre lies in the lower half, where the dragged row lands behind this
    // one; upperHalf() mirrors it, and the row lands in front.
    QPointF lowerHalf(const QString &title) const { return frameOf(title).center() + QPointF(0, 6); }
    QPointF upperHalf(const QString &title) const { return frameOf(title).center() - QPointF(0, 6); }
    QPointF cellCenter(TaskQuadrant quadrant) const;

    std::unique_ptr<PanelFixture> m_fixture;
    std::unique_ptr<PanelController> m_controller;
    // Becomes null when the row is deleted together with its handle, which cleanup() and moveTo()
    // check.
    QPointer<ReorderHandle> m_handle;
    // Where the pointer is, on the screen: the handle moves with its row, the pointer does not.
    QPoint m_pointer;
};

void TestRowDrag::init()
{
    m_fixture = std::make_unique<PanelFixture>(u"A B+ b1>B C"_s);
    m_controller = std::make_unique<PanelController>(
        &m_fixture->store(), [] {}, [] {});
    m_controller->showAndPin();
    QVERIFY(QTest::qWaitForWindowExposed(m_controller->panel()));
    QCoreApplication::processEvents();
}

void TestRowDrag::cleanup()
{
    // A test that stopped in the middle of a drag leaves the button down in Qt Test's own record,
    // which is shared by all tests of the process, and the next press would start from it.
    if (m_handle && QTestPrivate::qtestMouseButtons != Qt::NoButton)
        release();
    // The controller works on the fixture's store, so it has to go first.
    m_controller.reset();
    m_fixture.reset();
}

ReorderHandle *TestRowDrag::handleOf(const QString &title) const
{
    TaskRow *row = view()->taskList()->row(TaskFixture::idOf(title));
    return row ? row->reorderHandle() : nullptr;
}

QRectF TestRowDrag::frameOf(const QString &title) const
{
    // A reorder leaves its layout pending; sending the request now keeps the frames from being
    // those of the old order.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // A title without a frame gives an empty rectangle and no failure, so the row has to be in
    // view for the result to be of use.
    return view()->taskFrames().value(TaskFixture::idOf(title));
}

QPointF TestRowDrag::cellCenter(TaskQuadrant quadrant) const
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return view()->quadrantDropFrames().value(quadrant).center();
}

void TestRowDrag::press(const QString &title)
{
    m_handle = handleOf(title);
    // A failed check here leaves this method but not the test that called it, so moveTo() checks
    // the handle again.
    QVERIFY(m_handle);
    m_pointer = m_handle->mapToGlobal(m_handle->rect().center());
    QTest::mousePress(m_handle, Qt::LeftButton, {}, m_handle->rect().center());
}

void TestRowDrag::moveTo(const QPointF &location)
{
    QVERIFY(m_handle);
    m_pointer = view()->mapToGlobal(location.toPoint());
    // The position is worked out anew from the screen each time, because the handle may have moved
    // with its row since the last event.
    QTest::mouseMove(m_handle, m_handle->mapFromGlobal(m_pointer));
    QCoreApplication::processEvents();
}

void TestRowDrag::release()
{
    // Sent at the place of the last move, so the release adds no movement of its own.
    QTest::mouseRelease(m_handle, Qt::LeftButton, {}, m_handle->mapFromGlobal(m_pointer));
    QCoreApplication::processEvents();
}

void TestRowDrag::dragOnARealHandle()
{
    // Read before the press, since the row's frame changes with each reorder while the preview is
    // measured from where the row started.
    const QRectF startFrame = frameOf(u"A"_s);
    press(u"A"_s);
    // Less than 2 pixels: nothing starts.
    QTest::mouseMove(m_handle, m_handle->mapFromGlobal(m_pointer) + QPoint(1, 1));
    QCoreApplication::processEvents();
    QVERIFY(!store().settings().isQuadrantDropActive());
    QVERIFY(!store().taskList().isReorderingTasks());
    QVERIFY(!view()->rowDrag()->preview()->isVisible());
    QCOMPARE(m_controller->panel()->width(), 320);

    moveTo(lowerHalf(u"B"_s));
    // A lands behind b1 and not between B and b1: B and its subtask stay together.
    QCOMPARE(m_fixture->describeTasks(), u"B+ b1>B A C"_s);
    QVERIFY(store().settings().isQuadrantDropActive());
    QCOMPARE(m_controller->panel()->width(), 692);
    QVERIFY(view()->quadrantBoard()->isVisible());
    // The row stays in the list, dimmed, while the preview follows the pointer.
    QCOMPARE(view()->taskList()->row(TaskFixture::idOf(u"A"_s))->rowOpacity(), 0.22);
    // The preview starts over the row and moves with the pointer.
    const DraggingTaskPreview *preview = view()->rowDrag()->preview();
    QVERIFY(preview->isVisible());
    QCOMPARE(preview->task().title, u"A"_s);
    const QRectF card = preview->cardFrame();
    QCOMPARE(card.width(), startFrame.width());
    QVERIFY(card.height() >= startFrame.height());
    QCOMPARE(card.left(), startFrame.left() + view()->dragState().dragTranslation.width());
    QCOMPARE(card.top(), startFrame.top() + view()->dragState().dragTranslation.height());
    QVERIFY(card.top() > startFrame.top());

    // Back up into the upper half of B, now the first row; then down behind C.
    moveTo(upperHalf(u"B"_s));
    QCOMPARE(m_fixture->describeTasks(), u"A B+ b1>B C"_s);
    moveTo(lowerHalf(u"C"_s));
    QCOMPARE(m_fixture->describeTasks(), u"B+ b1>B C A"_s);
    release();

    // The release keeps the order that the last move had already made.
    QCOMPARE(m_fixture->describeTasks(), u"B+ b1>B C A"_s);
    QVERIFY(!store().settings().isQuadrantDropActive());
    QVERIFY(!view()->rowDrag()->preview()->isVisible());
    QVERIFY(!view()->dragState().draggingTaskID);
    QCOMPARE(m_controller->panel()->width(), 320);
    // Three live moves were made, but a single undo brings back the order from before the press:
    // the whole drag is one step.
    store().taskList().undo();
    QCOMPARE(store().sortStatus(), u"並べ替えを元に戻しました"_s);
    QCOMPARE(m_fixture->describeTasks(), u"A B+ b1>B C"_s);
}

void TestRowDrag::dropsOnCellsWithTheBoardLeftOpen()
{
    store().settings().setIsQuadrantBoardVisible(true);
    QCoreApplication::processEvents();
    press(u"A"_s);
    moveTo(lowerHalf(u"B"_s));
    QCOMPARE(m_fixture->describeTasks(), u"B+ b1>B A C"_s);
    moveTo(cellCenter(TaskQuadrant::importantNotUrgent));
    QCOMPARE(view()->dragState().targetedQuadrant, std::optional(TaskQuadrant::importantNotUrgent));
    release();
    // A is in front again, where it was before the drag: a drop on a cell marks the task and drops
    // the reorder made on the way there.
    QCOMPARE(m_fixture->describeTasks(), u"A~@2 B+ b1>B C"_s);
    // The drag did not open the board, so its end must not close it.
    QCOMPARE(m_controller->panel()->width(), 692);
    QVERIFY(view()->quadrantBoard()->isVisible());

    // The board stayed open: the next drag still finds its cells.
    press(u"C"_s);
    moveTo(cellCenter(TaskQuadrant::urgentNotImportant));
    QCOMPARE(view()->dragState().targetedQuadrant, std::optional(TaskQuadrant::urgentNotImportant));
    release();
    QCOMPARE(m_fixture->describeTasks(), u"A~@2 B+ b1>B C~@3"_s);

    // Takes back the drop of C alone; A keeps its mark from the first drag.
    store().taskList().undo();
    QCOMPARE(store().sortStatus(), u"あとでやるに移動を元に戻しました"_s);
    QCOMPARE(m_fixture->describeTasks(), u"A~@2 B+ b1>B C"_s);
}

void TestRowDrag::dragsThatGetNoRelease_data()
{
    QTest::addColumn<QString>("cause");
    // False where the row is off the screen afterwards, so the rest of the gesture cannot be sent
    // to its handle.
    QTest::addColumn<bool>("rowRemains");
    addDataRow("the panel hides", "hide", false);
    addDataRow("Escape", "escape", true);
    addDataRow("the application deactivates", "deactivate", true);
    addDataRow("the list is hidden", "list", false);
}

void TestRowDrag::dragsThatGetNoRelease()
{
    QFETCH(QString, cause);
    QFETCH(bool, rowRemains);
    press(u"A"_s);
    moveTo(lowerHalf(u"C"_s));
    // The order has to differ from the start here, or the check after the cancellation would prove
    // nothing.
    QCOMPARE(m_fixture->describeTasks(), u"B+ b1>B C A"_s);

    if (cause == u"hide") {
        m_controller->hide();
    } else if (cause == u"escape") {
        // The key goes to the composer's field and not to the handle, so Escape has to end the
        // drag from wherever the keyboard is.
        QTest::keyClick(view()->composer()->field(), Qt::Key_Escape);
    } else if (cause == u"deactivate") {
        // Emits the application's signal directly, so the test does not depend on another window
        // taking over.
        QMetaObject::invokeMethod(qGuiApp, "applicationStateChanged", Qt::DirectConnection,
                                  Q_ARG(Qt::ApplicationState, Qt::ApplicationInactive));
    } else {
        store().settings().setIsTodoListHidden(true);
    }
    QCoreApplication::processEvents();

    QCOMPARE(m_fixture->describeTasks(), u"A B+ b1>B C"_s);
    QVERIFY(!store().settings().isQuadrantDropActive());
    QVERIFY(!store().taskList().isReorderingTasks());
    QVERIFY(!view()->dragState().draggingTaskID);
    QVERIFY(!view()->rowDrag()->preview()->isVisible());
    QCOMPARE(m_controller->panel()->isVisible(), cause != u"hide");

    if (rowRemains) {
        // The button is still down: the rest of the gesture starts nothing.
        moveTo(lowerHalf(u"B"_s));
        QVERIFY(!store().settings().isQuadrantDropActive());
        QCOMPARE(m_fixture->describeTasks(), u"A B+ b1>B C"_s);
        release();
    } else {
        // No release is sent in these cases, so Qt Test's record of the held button is cleared by
        // hand before the next press.
        QTestPrivate::qtestMouseButtons = Qt::NoButton;
        // Undoes either cause, whichever it was, so that the row of A can be pressed again.
        m_controller->showAndPin();
        store().settings().setIsTodoListHidden(false);
        QCoreApplication::processEvents();
    }
    // Nothing of the old drag is left: a later undo finds no reorder step, and a new drag works.
    QVERIFY(!store().taskList().canUndo());
    press(u"A"_s);
    moveTo(lowerHalf(u"B"_s));
    QVERIFY(store().settings().isQuadrantDropActive());
    QCOMPARE(m_fixture->describeTasks(), u"B+ b1>B A C"_s);
    release();
    QCOMPARE(m_fixture->describeTasks(), u"B+ b1>B A C"_s);
}

void TestRowDrag::draggedRowRemovedByAnotherChange()
{
    press(u"A"_s);
    moveTo(lowerHalf(u"B"_s));
    QVERIFY(store().settings().isQuadrantDropActive());
    // Deletes the task in the store while its row is being dragged; the drag has to end by itself,
    // with no release.
    store().taskList().deleteTask(TaskFixture::find(store().taskList().tasks(), u"A"_s).id);
    QCoreApplication::processEvents();
    QVERIFY(!store().settings().isQuadrantDropActive());
    QVERIFY(!store().taskList().isReorderingTasks());
    QVERIFY(!view()->dragState().draggingTaskID);
    QVERIFY(!view()->rowDrag()->preview()->isVisible());

    // The row went with its handle; the next press on another one starts a drag of its own.
    QTestPrivate::qtestMouseButtons = Qt::NoButton;
    press(u"C"_s);
    moveTo(upperHalf(u"B"_s));
    // The move before this one started the drag and opened the board, so its cells now have frames
    // to aim at.
    moveTo(cellCenter(TaskQuadrant::urgentImportant));
    QCOMPARE(view()->dragState().targetedQuadrant, std::optional(TaskQuadrant::urgentImportant));
    release();
    QVERIFY(TaskFixture::find(store().taskList().tasks(), u"C"_s).isDeferred);
}

void TestRowDrag::onlyRowsInTheListsViewCount()
{
    QString tasksText;
    // The number is padded to two digits, giving T00 to T19.
    for (int i = 0; i < 20; ++i)
        tasksText += u"T%1 "_s.arg(i, 2, 10, QChar(u'0'));
    m_fixture->setTasks(tasksText);
    QCoreApplication::processEvents();
    TaskListArea *list = view()->taskList();
    // Halfway down, so that the first rows lie above the visible part.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
    QCoreApplication::processEvents();

    const QRectF viewport = view()->listViewportFrame();
    // The list reports all 20 rows wherever they are scrolled to, while the view's taskFrames(),
    // used for hit testing, leaves out those that cannot be seen.
    const QHash<QUuid, QRectF> laidOut = list->taskFrames();
    const QHash<QUuid, QRectF> hit = view()->taskFrames();
    QCOMPARE(laidOut.size(), 20);
    QVERIFY(!hit.isEmpty());
    QVERIFY(hit.size() < laidOut.size());
    for (auto it = hit.cbegin(); it != hit.cend(); ++it)
        QVERIFY(viewport.contains(*it));
    // The first rows are scrolled away under the composer: a pointer there moves nothing.
    QVERIFY(!hit.contains(TaskFixture::idOf(u"T00"_s)));
    const QRectF hidden = laidOut.value(TaskFixture::idOf(u"T00"_s));
    QVERIFY(hidden.bottom() < viewport.top());

    const QString before = m_fixture->describeTasks();
    // A QHash has no fixed order, so this can be any row in view; the test holds for each of them.
    const QString dragged = TaskFixture::titleOf(hit.keys().constFirst());
    press(dragged);
    // Four pixels above the list's visible part, where scrolled rows still have a place in the
    // layout.
    moveTo(QPointF(hidden.center().x(), viewport.top() - 4));
    QCOMPARE(m_fixture->describeTasks(), before);
    release();
}

void TestRowDrag::liveMovesSpringWhileTheHitTestUsesTheLayout()
{
    PanelMotion::setAnimationsEnabled(true);
    MotionDriver *driver = MotionDriver::instance();
    driver->setManualClock(true);
    TaskRow *dragged = view()->taskList()->row(TaskFixture::idOf(u"A"_s));
    // Where the row is drawn, as opposed to frameOf(), which gives its place in the layout.
    const QRect drawnBefore = dragged->geometry();

    press(u"A"_s);
    moveTo(lowerHalf(u"B"_s));
    QCOMPARE(m_fixture->describeTasks(), u"B+ b1>B A C"_s);
    // The frames a drag reads are the new order's at once, though the row is still drawn where it was.
    const QRectF laidOut = frameOf(u"A"_s);
    QVERIFY(laidOut.top() > frameOf(u"b1"_s).top());
    QCOMPARE(dragged->geometry(), drawnBefore);
    // After 32 ms the row is on its way but need not have arrived, so the check asks just for
    // movement downwards.
    driver->advance(32);
    QVERIFY(dragged->geometry().top() > drawnBefore.top());
    // The settling time is rounded up to whole milliseconds, so the clock does not stop short of
    // it. The spring here has to settle no sooner than the one the list uses, or the row would
    // still be moving below.
    driver->advance(static_cast<int>(std::ceil(Spring{0.14, 0.85}.settlingSeconds() * 1000)));
    // The row's geometry is relative to the list's viewport and the frames to the view, so one is
    // shifted before they are compared.
    const QPoint origin = view()->taskList()->viewport()->mapTo(view(), QPoint(0, 0));
    QCOMPARE(dragged->geometry().translated(origin), laidOut.toRect());
    release();
    QCOMPARE(m_fixture->describeTasks(), u"B+ b1>B A C"_s);
    // The clock and the animation switch outlive this test and would change how later drags
    // behave.
    driver->setManualClock(false);
    PanelMotion::setAnimationsEnabled(false);
}

QTEST_MAIN(TestRowDrag)
#include "TestRowDrag.moc"
