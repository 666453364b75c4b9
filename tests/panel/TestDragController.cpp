/*
 * Drives a DragController against an in-memory FocusStore and a fake surface that computes row and
 * cell rectangles by arithmetic, so pointer positions can be given as plain numbers. Each test
 * feeds dragStarted, dragChanged and dragEnded or cancelDrag, then reads the outcome from the
 * store: task order, deferral, settings and the status text left by undo. The fake reads the
 * store's visible list on every call, so a live reorder shifts the rows that the next pointer
 * position is tested against. init() builds a fresh store, surface and controller for each test,
 * and cleanup() takes them down in reverse.
 */
#include "DragController.h"
#include "FocusStore.h"
#include "PanelDragSurface.h"
#include "StoreFakes.h"
#include "StoreSettings.h"
#include "TaskFixture.h"
#include "TaskListState.h"
#include "TestEnvironment.h"

#include <QTest>

using namespace Qt::StringLiterals;
using TaskFixture::titles;

namespace {

// Rows are laid out top to bottom from the store's visible list: 30 px high, 6 px gaps, starting at y = 100;
// the main pane spans x 0..340, y 0..600; the board's cells sit right of it at x 360.
class FakeFrames final : public PanelDragSurface
{
public:
    // The store is borrowed, not owned, and must outlive this object.
    explicit FakeFrames(const FocusStore *store)
        : m_store(store)
    {}

    QHash<QUuid, QRectF> taskFrames() const override
    {
        // Rebuilt from the store on each call, so frames follow the current order: once A has
        // moved behind B, the slot at y = 100 belongs to B.
        QHash<QUuid, QRectF> frames;
        qreal y = 100;
        for (const TaskItem &task : m_store->taskList().visibleTasks()) {
            if (!hiddenRows.contains(task.id))
                frames.insert(task.id, QRectF(10, y, 320, 30));
            // A hidden row still uses up its 36 px slot, so hiding one row leaves the others where
            // upperHalf() and lowerHalf() expect them.
            y += 36;
        }
        return frames;
    }
    QRectF mainPaneFrame() const override { return QRectF(0, 0, 340, 600); }
    QHash<TaskQuadrant, QRectF> quadrantDropFrames() const override
    {
        if (!boardShown)
            return {};
        // Neighbouring cells share the edges x = 530 and y = 250. With the half-open test checked
        // in hitTestEdges(), a point such as (530, 150) belongs to the right-hand cell alone.
        return {{TaskQuadrant::urgentImportant, QRectF(360, 100, 170, 150)},
                {TaskQuadrant::importantNotUrgent, QRectF(530, 100, 170, 150)},
                {TaskQuadrant::urgentNotImportant, QRectF(360, 250, 170, 150)},
                {TaskQuadrant::notUrgentNotImportant, QRectF(530, 250, 170, 150)}};
    }

    // The controller reads frames only; its coordinator draws and publishes.
    void setDragState(const PanelDragState &) override {}
    QWidget *overlay() const override { return nullptr; }
    QWidget *taskRowWidget(const QUuid &) const override { return nullptr; }

    bool boardShown = true;
    // Tasks that stay in the store's visible list but report no frame, as a row scrolled out of
    // view would.
    QSet<QUuid> hiddenRows;

private:
    const FocusStore *m_store;
};

// Row i of the visible list: its vertical middle, and points in its upper and lower halves.
qreal rowTop(int i)
{
    // Must use the same start and step as taskFrames(): row 3 begins at 100 + 36 * 3 = 208.
    return 100 + 36 * i;
}
// 5 px into a 30 px row lies above its middle at 15 px; for row 1 that is y = 141, which asks for
// a drop before the row.
QPointF upperHalf(int i)
{
    return {170, rowTop(i) + 5};
}
// 25 px into the row lies below its middle; for row 1 that is y = 161, which asks for a drop after
// the row.
QPointF lowerHalf(int i)
{
    return {170, rowTop(i) + 25};
}

} // namespace

class TestDragController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void liveReorderFollowsThePointer();
    void gapsOwnRowAndSubtasksMoveNothing();
    void releaseInPaneRecordsOneStepOnlyWhenChanged();
    void releaseOverCellDefersFromThePreDragOrder();
    void releaseOutsideRestores();
    void hitTestEdges_data();
    void hitTestEdges();
    void secondDragWithBoardLeftOpen();
    void abandonedDragLeavesNothingBehind();
    void previewFollowsFromTheStartFrame();

private:
    QUuid idOf(const QString &title) const;

    // Declared in order of dependency: members are destroyed in reverse, so the controller goes
    // before the surface and the store it points to.
    std::unique_ptr<TestEnvironment> m_environment;
    std::unique_ptr<FocusStore> m_store;
    std::unique_ptr<FakeFrames> m_frames;
    std::unique_ptr<DragController> m_drag;
};

void TestDragController::init()
{
    m_environment = std::make_unique<TestEnvironment>();
    m_store = std::make_unique<FocusStore>(StoreFakes::shared().servicesOnSystemClock(),
                                           FocusStoreOptions{.persistent = false, .watchInbox = false});
    // addTask puts new tasks on top: this gives A, B, C, with b1 under B.
    m_store->addTask(u"C"_s);
    m_store->addTask(u"B"_s);
    m_store->addTask(u"A"_s);
    // This has to stay the last change made here: two tests call undo() and expect the status text
    // of this very step, to show that a drag recorded nothing.
    m_store->taskList().addSubtask(idOf(u"B"_s), u"b1"_s);
    QCOMPARE(titles(m_store->taskList().tasks()), (QStringList{u"A"_s, u"B"_s, u"b1"_s, u"C"_s}));
    m_frames = std::make_unique<FakeFrames>(m_store.get());
    m_drag = std::make_unique<DragController>(m_store.get(), m_frames.get());
}

// The controller holds raw pointers to the surface and the store, and the surface holds one to the
// store, so the order must be controller, surface, store.
void TestDragController::cleanup()
{
    m_drag.reset();
    m_frames.reset();
    m_store.reset();
    m_environment.reset();
}

// Returns the first task with that title, or a null id if there is none, so the titles in the
// fixture need to be unique.
QUuid TestDragController::idOf(const QString &title) const
{
    for (const TaskItem &task : m_store->taskList().tasks()) {
        if (task.title == title)
            return task.id;
    }
    return {};
}

void TestDragController::liveReorderFollowsThePointer()
{
    // Visible rows: A(0), B(1), b1(2), C(3).
    m_drag->dragStarted(idOf(u"A"_s));
    QVERIFY(m_store->settings().isQuadrantDropActive());
    // y = 161 is in the lower half of B (136 to 166). A lands behind b1 rather than directly
    // behind B, because a subtask stays with its parent.
    m_drag->dragChanged(lowerHalf(1), {0, 61});
    QCOMPARE(titles(m_store->taskList().tasks()), (QStringList{u"B"_s, u"b1"_s, u"A"_s, u"C"_s}));
    // B is now row 0; its upper half puts A back in front.
    m_drag->dragChanged(upperHalf(0), {0, 5});
    QCOMPARE(titles(m_store->taskList().tasks()), (QStringList{u"A"_s, u"B"_s, u"b1"_s, u"C"_s}));
}

void TestDragController::gapsOwnRowAndSubtasksMoveNothing()
{
    // The whole list is kept, not just the titles, so a change to any compared task field would
    // fail the test as well.
    const TaskList before = m_store->taskList().tasks();
    m_drag->dragStarted(idOf(u"A"_s));
    // y = 133 falls between the end of A at 130 and the start of B at 136.
    m_drag->dragChanged({170, rowTop(1) - 3}, {}); // the gap above B
    m_drag->dragChanged(lowerHalf(0), {});         // A's own row
    m_drag->dragChanged(lowerHalf(2), {});         // b1, a subtask
    m_drag->dragChanged({170, 20}, {});            // above the first row
    QCOMPARE(m_store->taskList().tasks(), before);
}

void TestDragController::releaseInPaneRecordsOneStepOnlyWhenChanged()
{
    m_drag->dragStarted(idOf(u"A"_s));
    m_drag->dragChanged(lowerHalf(0), {});
    m_drag->dragEnded(lowerHalf(0));
    QVERIFY(!m_store->settings().isQuadrantDropActive());
    m_store->taskList().undo();
    // The only step is the subtask addition of the fixture: the unchanged drag recorded none.
    QCOMPARE(m_store->sortStatus(), u"サブタスクを追加を元に戻しました"_s);
    // Brings b1 back, so the second drag starts from the full four-row fixture.
    m_store->taskList().redo();

    m_drag->dragStarted(idOf(u"A"_s));
    m_drag->dragChanged(lowerHalf(1), {});
    // After the first move the order is B, b1, A, C, so row 3 is still C and A goes behind it. The
    // repeated event then hits A's own row and changes nothing.
    m_drag->dragChanged(lowerHalf(3), {});
    m_drag->dragChanged(lowerHalf(3), {});
    m_drag->dragEnded(lowerHalf(3));
    QCOMPARE(titles(m_store->taskList().tasks()), (QStringList{u"B"_s, u"b1"_s, u"C"_s, u"A"_s}));
    // One undo has to take back both live moves, which shows that the drag was recorded as a
    // single step at release.
    m_store->taskList().undo();
    QCOMPARE(m_store->sortStatus(), u"並べ替えを元に戻しました"_s);
    QCOMPARE(titles(m_store->taskList().tasks()), (QStringList{u"A"_s, u"B"_s, u"b1"_s, u"C"_s}));
}

void TestDragController::releaseOverCellDefersFromThePreDragOrder()
{
    m_drag->dragStarted(idOf(u"A"_s));
    m_drag->dragChanged(lowerHalf(1), {});
    QCOMPARE(titles(m_store->taskList().tasks()), (QStringList{u"B"_s, u"b1"_s, u"A"_s, u"C"_s}));
    // (400, 300) is right of the pane, which ends at x = 340, and inside the lower left cell (x
    // 360 to 530, y 250 to 400).
    m_drag->dragChanged({400, 300}, {});
    QCOMPARE(m_drag->targetedQuadrant(), std::optional(TaskQuadrant::urgentNotImportant));
    m_drag->dragEnded({400, 300});

    // The live move behind b1 is gone: A is deferred from its old place and stays first in
    // tasks().
    QCOMPARE(titles(m_store->taskList().tasks()), (QStringList{u"A"_s, u"B"_s, u"b1"_s, u"C"_s}));
    const TaskItem a = m_store->taskList().tasks().constFirst();
    QVERIFY(a.isDeferred);
    QCOMPARE(a.quadrant, TaskQuadrant::urgentNotImportant);
    QVERIFY(!m_drag->targetedQuadrant());

    // A single undo clears the deferral, and its text names the deferral, so the live reorder left
    // no step of its own.
    m_store->taskList().undo();
    QCOMPARE(m_store->sortStatus(), u"あとでやるに移動を元に戻しました"_s);
    QCOMPARE(titles(m_store->taskList().tasks()), (QStringList{u"A"_s, u"B"_s, u"b1"_s, u"C"_s}));
    QVERIFY(!m_store->taskList().tasks().constFirst().isDeferred);
}

void TestDragController::releaseOutsideRestores()
{
    m_store->flashStatus(QString());
    const TaskList before = m_store->taskList().tasks();
    m_drag->dragStarted(idOf(u"A"_s));
    m_drag->dragChanged(lowerHalf(3), {});
    QVERIFY(m_store->taskList().tasks() != before);
    // Over the board column but outside every cell.
    m_drag->dragChanged({400, 50}, {});
    m_drag->dragEnded({400, 50});
    QCOMPARE(m_store->taskList().tasks(), before);
    m_store->taskList().undo();
    // Undo reaches the fixture's subtask step, so the restored drag added nothing to the history.
    QCOMPARE(m_store->sortStatus(), u"サブタスクを追加を元に戻しました"_s);
}

void TestDragController::hitTestEdges_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("inside");
    const QRectF cell(360, 100, 170, 150);
    QTest::newRow("top-left corner") << cell.topLeft() << true;
    // QRectF::right() is left plus width, here 530, and that value is already outside. Left and
    // top edges count as inside, right and bottom edges do not.
    QTest::newRow("right edge") << QPointF(cell.right(), 150) << false;
    QTest::newRow("bottom edge") << QPointF(400, cell.bottom()) << false;
    QTest::newRow("just inside right") << QPointF(cell.right() - 0.01, 150) << true;
    QTest::newRow("left of left edge") << QPointF(359.99, 150) << false;
}

void TestDragController::hitTestEdges()
{
    QFETCH(QPointF, point);
    QFETCH(bool, inside);
    // The rectangle must match the cell in hitTestEdges_data(), from which the edge points are
    // derived.
    QCOMPARE(DragController::containsPoint(QRectF(360, 100, 170, 150), point), inside);
}

void TestDragController::secondDragWithBoardLeftOpen()
{
    m_store->settings().setIsQuadrantBoardVisible(true);
    m_drag->dragStarted(idOf(u"A"_s));
    m_drag->dragChanged({400, 150}, {});
    m_drag->dragEnded({400, 150});
    QVERIFY(m_store->taskList().tasks().constFirst().isDeferred);

    // The cells are read live, so the next drag still finds them.
    m_drag->dragStarted(idOf(u"C"_s));
    m_drag->dragChanged({600, 150}, {});
    QCOMPARE(m_drag->targetedQuadrant(), std::optional(TaskQuadrant::importantNotUrgent));
    m_drag->dragEnded({600, 150});
    // C is still last in tasks(): deferring changes a task's state, not its position in the list.
    QVERIFY(m_store->taskList().tasks().constLast().isDeferred);
    QCOMPARE(m_store->taskList().tasks().constLast().quadrant, TaskQuadrant::importantNotUrgent);
}

void TestDragController::abandonedDragLeavesNothingBehind()
{
    const TaskList before = m_store->taskList().tasks();
    m_drag->dragStarted(idOf(u"A"_s));
    m_drag->dragChanged(lowerHalf(3), {});
    m_drag->cancelDrag(); // the panel hid mid-drag
    QCOMPARE(m_store->taskList().tasks(), before);
    QVERIFY(!m_store->settings().isQuadrantDropActive());
    QVERIFY(!m_drag->isDragging());

    // A later reorder outside any drag is not undone by a stale snapshot.
    m_store->taskList().moveTask(idOf(u"C"_s), idOf(u"A"_s), false);
    m_store->taskList().cancelTaskReorder();
    QCOMPARE(titles(m_store->taskList().tasks()), (QStringList{u"C"_s, u"A"_s, u"B"_s, u"b1"_s}));
}

void TestDragController::previewFollowsFromTheStartFrame()
{
    m_drag->dragStarted(idOf(u"B"_s));
    m_drag->dragChanged({170, 300}, {4, 20});
    // B starts at (10, 136), and the translation (4, 20) gives (14, 156). The pointer position
    // (170, 300) plays no part in the preview.
    QCOMPARE(m_drag->previewFrame(), std::optional(QRectF(14, rowTop(1) + 20, 320, 30)));
    // y = 700 is below the pane, which ends at 600, so this release is an outside one and leaves
    // the fixture order for the next drag.
    m_drag->dragEnded({170, 700});

    // A row without a frame (scrolled away) gets no preview, but the drag still works.
    m_frames->hiddenRows.insert(idOf(u"C"_s));
    m_drag->dragStarted(idOf(u"C"_s));
    QVERIFY(!m_drag->previewFrame());
    m_drag->dragChanged(upperHalf(0), {});
    QCOMPARE(titles(m_store->taskList().tasks()).constFirst(), u"C"_s);
    m_drag->dragEnded(upperHalf(0));
}

// No QApplication is created, so nothing here may construct a QWidget; the fake surface returns
// null for its widgets.
QTEST_GUILESS_MAIN(TestDragController)
#include "TestDragController.moc"
