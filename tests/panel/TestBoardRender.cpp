#include "CompletedSection.h"
#include "DeferredTaskRow.h"
#include "DragController.h"
#include "DraggingTaskPreview.h"
#include "FocusPanel.h"
#include "FocusPanelView.h"
#include "InboxQueue.h"
#include "InboxSection.h"
#include "MotionDriver.h"
#include "PanelController.h"
#include "PanelFixture.h"
#include "PanelMotion.h"
#include "QuadrantBoardCell.h"
#include "QuadrantBoardView.h"
#include "RenderReference.h"
#include "ReorderHandle.h"
#include "RowDragCoordinator.h"
#include "StoreSettings.h"
#include "TaskListArea.h"
#include "TaskListState.h"
#include "TaskRow.h"

#include <QDir>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// Renders the board, a drag in progress and the inbox into PNG files under the build directory, for a person
// to look at; the checks make sure each picture shows what it is named after and still looks like the
// committed reference.
class TestBoardRender : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void boardOpen();
    void dragInProgress();
    void inboxAndCompleted();
    void boardEntersAndLeaves();

private:
    static TaskList sampleTasks(const QDateTime &now);
    static QList<InboxItem> sampleInbox(const QDateTime &now);
    void save(QWidget *widget, const QString &name);
    QString m_directory;
};

void TestBoardRender::initTestCase()
{
    // The macro has to be a string literal, as QStringLiteral takes nothing else. mkpath() also
    // succeeds when the directory is already there from an earlier run.
    m_directory = QStringLiteral(KESTRANE_RENDER_DIR);
    QVERIFY(QDir().mkpath(m_directory));
}

TaskList TestBoardRender::sampleTasks(const QDateTime &now)
{
    TaskList tasks;
    // The returned reference points into the list and holds only until the next append, which may
    // move the items. Callers finish with it before they add again.
    auto add = [&](const QString &title) -> TaskItem & {
        tasks.append(TaskItem::make(title, now.addSecs(-3600)));
        return tasks.last();
    };
    auto defer = [](TaskItem &task, TaskQuadrant quadrant) {
        task.isDeferred = true;
        task.quadrant = quadrant;
    };
    add(u"リリースノートの下書きを書く"_s);
    add(u"デザインレビューのフィードバックに返信する"_s);
    add(u"歯医者の予約を取る"_s);
    // A Qt widget can take '&' as a shortcut mark and <...> as rich text, so the picture shows
    // whether this title is drawn literally.
    add(u"経費精算 & 領収書の整理 <月末>"_s);
    defer(add(u"障害報告の再発防止策をまとめる"_s), TaskQuadrant::urgentImportant);
    defer(add(u"請求書の支払い"_s), TaskQuadrant::urgentImportant);
    TaskItem &plan = add(u"来期のロードマップを考える"_s);
    defer(plan, TaskQuadrant::importantNotUrgent);
    // Both subtasks are made before either is appended: the first append may move the list's items
    // and leave `plan` dangling.
    TaskItem first = TaskItem::makeSubtask(plan, u"競合を調べる"_s, now);
    TaskItem second = TaskItem::makeSubtask(plan, u"案を三つ出す"_s, now);
    tasks.append(first);
    tasks.append(second);
    defer(add(u"会議室の予約を変更する"_s), TaskQuadrant::urgentNotImportant);
    defer(add(u"新しいキーボードを調べる"_s), TaskQuadrant::notUrgentNotImportant);
    defer(add(u"Read the article about typography"_s), TaskQuadrant::notUrgentNotImportant);
    TaskItem &done = add(u"朝会の議事録を共有"_s);
    done.isDone = true;
    // With the fixture's clock at 12:00 the task was created at 11:00 and completed at 11:30, so
    // the two times are in a sensible order.
    done.completedAt = now.addSecs(-1800);
    return tasks;
}

QList<InboxItem> TestBoardRender::sampleInbox(const QDateTime &now)
{
    auto item = [&now](const QString &id, const QString &text, const QString &source, int minutesAgo) {
        InboxItem result;
        result.id = id;
        result.text = text;
        result.source = source;
        // Counted back from the fixture's clock: 95 minutes before 12:00 gives 10:25, the same in
        // each run.
        result.receivedAt = now.addSecs(-60 * minutesAgo);
        return result;
    };
    InboxItem mail = item(u"a.json"_s, u"見積書のPDFを確認して返信する"_s, u"gmail"_s, 95);
    mail.url = QUrl(u"https://mail.example.com/thread/42"_s);
    return {mail,
            item(u"b.json"_s, u"Slackで頼まれたデータの抽出、来週のミーティングまでに"_s, u"slack"_s, 40),
            item(u"c.json"_s, u"ログ基盤のアラート閾値を見直す"_s, QString(), 5)};
}

void TestBoardRender::save(QWidget *widget, const QString &name)
{
    const QImage image = PanelFixture::renderFrame(widget);
    QVERIFY(!image.isNull());
    QVERIFY(image.save(m_directory + u'/' + name));
    const QString problem = RenderReference::compare(image, name);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestBoardRender::boardOpen()
{
    PanelFixture fixture;
    fixture->taskList().setTasks(sampleTasks(fixture.clock.now()));
    fixture->settings().setMediumGoal(u"Kestrane 1.0 を今月中にリリースする"_s);
    fixture->settings().setIsQuadrantBoardVisible(true);
    const auto controller = fixture.showPanel();
    QCoreApplication::processEvents();
    QCOMPARE(controller->panel()->width(), 692);
    QVERIFY(controller->view()->quadrantBoard()->isVisible());
    // The pointer over the first row of the first cell shows its restore and delete buttons.
    DeferredTaskRow *row =
        controller->view()->quadrantBoard()->cell(TaskQuadrant::urgentImportant)->rows().value(0);
    QVERIFY(row);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), row->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(row, &enter);
    QCoreApplication::processEvents();
    save(controller->panel(), u"board-open.png"_s);
}

void TestBoardRender::dragInProgress()
{
    PanelFixture fixture;
    fixture->taskList().setTasks(sampleTasks(fixture.clock.now()));
    fixture->settings().setMediumGoal(u"Kestrane 1.0 を今月中にリリースする"_s);
    const auto controller = fixture.showPanel();
    FocusPanelView *view = controller->view();

    TaskRow *row = view->taskList()->row(fixture->taskList().visibleTasks().at(1).id);
    QVERIFY(row);
    ReorderHandle *handle = row->reorderHandle();
    const QPoint start = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    QTest::mouseMove(handle, start + QPoint(0, 6));
    QCoreApplication::processEvents();
    QCOMPARE(controller->panel()->width(), 692);

    const QRectF cell = view->quadrantDropFrames().value(TaskQuadrant::importantNotUrgent);
    QVERIFY(!cell.isEmpty());
    const QPoint target = handle->mapFrom(view, cell.center().toPoint() + QPoint(-20, 10));
    QTest::mouseMove(handle, target);
    QCoreApplication::processEvents();
    QCOMPARE(view->dragState().targetedQuadrant, std::optional(TaskQuadrant::importantNotUrgent));
    QVERIFY(view->rowDrag()->preview()->isVisible());
    save(controller->panel(), u"board-drag.png"_s);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, target);
}

void TestBoardRender::inboxAndCompleted()
{
    PanelFixture fixture;
    fixture->taskList().setTasks(sampleTasks(fixture.clock.now()));
    fixture->inbox().setInboxItems(sampleInbox(fixture.clock.now()));
    fixture->settings().setIsCompletedSectionExpanded(true);
    const auto controller = fixture.showPanel();
    QCoreApplication::processEvents();
    QVERIFY(controller->view()->inboxSection()->isVisible());
    save(controller->panel(), u"panel-inbox.png"_s);

    // The end of the same list: the later card and the open completed section.
    TaskListArea *list = controller->view()->taskList();
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    QVERIFY(controller->view()->completedSection()->isVisible());
    save(controller->panel(), u"panel-completed.png"_s);
}

void TestBoardRender::boardEntersAndLeaves()
{
    PanelFixture fixture;
    fixture->taskList().setTasks(sampleTasks(fixture.clock.now()));
    fixture->settings().setMediumGoal(u"Kestrane 1.0 を今月中にリリースする"_s);
    const auto controller = fixture.showPanel();
    FocusPanelView *view = controller->view();
    FocusPanel *panel = controller->panel();
    const int left = panel->x();

    // The board as it stands without motion: what the entrance must end on.
    fixture->settings().setIsQuadrantBoardVisible(true);
    QCoreApplication::processEvents();
    const QImage still = PanelFixture::renderFrame(panel);
    fixture->settings().setIsQuadrantBoardVisible(false);
    QCOMPARE(panel->width(), 320);

    PanelMotion::setAnimationsEnabled(true);
    MotionDriver *driver = MotionDriver::instance();
    driver->setManualClock(true);
    QSignalSpy shown(view, &FocusPanelView::boardColumnShownChanged);

    // In: the window widens at once, the column slides in from the trailing edge as it fades in.
    PanelMotion::spring(0.18).perform([&] { fixture->settings().setIsQuadrantBoardVisible(true); });
    QCOMPARE(panel->width(), 692);
    QVERIFY(view->isBoardColumnShown());
    QCOMPARE(view->boardPresence(), 0.0);
    driver->advance(48);
    QCoreApplication::processEvents();
    const qreal halfway = view->boardPresence();
    QVERIFY2(halfway > 0.2 && halfway < 0.8, qPrintable(QString::number(halfway)));
    const int x = view->boardColumn()->x();
    QVERIFY2(x > FocusPanelView::mainPaneWidth && x < view->width(), qPrintable(QString::number(x)));
    QVERIFY(view->boardColumn()->graphicsEffect());
    save(panel, u"board-entering.png"_s);
    driver->advance(1000);
    QCoreApplication::processEvents();
    QCOMPARE(view->boardPresence(), 1.0);
    QCOMPARE(view->boardColumn()->x(), FocusPanelView::mainPaneWidth);
    QVERIFY(!view->boardColumn()->graphicsEffect());
    QCOMPARE(PanelFixture::renderFrame(panel), still);

    // Out: the store has its new value at once; the column leaves inside the wide window, which narrows and
    // goes back to its place when the column is gone.
    PanelMotion::spring(0.18).perform([&] { fixture->settings().setIsQuadrantBoardVisible(false); });
    QVERIFY(!fixture->settings().isQuadrantBoardVisible());
    driver->advance(48);
    QVERIFY(view->isBoardColumnShown());
    QVERIFY(view->boardColumn()->x() > FocusPanelView::mainPaneWidth);
    QCOMPARE(panel->width(), 692);
    // Presented again on the way out: it turns back without leaving.
    PanelMotion::spring(0.18).perform([&] { fixture->settings().setIsQuadrantBoardVisible(true); });
    driver->advance(1000);
    QVERIFY(view->isBoardColumnShown());
    QCOMPARE(view->boardPresence(), 1.0);
    PanelMotion::spring(0.18).perform([&] { fixture->settings().setIsQuadrantBoardVisible(false); });
    driver->advance(1000);
    QVERIFY(!view->isBoardColumnShown());
    QVERIFY(view->boardColumn()->isHidden());
    QCOMPARE(view->width(), FocusPanelView::mainPaneWidth);
    QCOMPARE(panel->width(), 320);
    QCOMPARE(panel->x(), left);
    QCOMPARE(shown.count(), 2);

    driver->setManualClock(false);
    PanelMotion::setAnimationsEnabled(false);
}

QTEST_MAIN(TestBoardRender)
#include "TestBoardRender.moc"
