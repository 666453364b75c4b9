/*
 * Drives a real panel with up to thousands of tasks and checks that the row widgets agree with the
 * places the list gives them. Most tests go through show(), which writes the tasks into the
 * fixture's store and then opens a controller on that store. The test then scrolls, edits or
 * changes the store, lets the event loop run where it has to, and compares widgets with frames.
 * Fixture and controller live for one test or one data row, but the motion clock and the animation
 * switch are shared by the whole program, so cleanup() resets them. The height test opens no panel
 * and works on a bare column and row.
 */
#include "CapsuleLabel.h"
#include "CompletedRow.h"
#include "CompletedSection.h"
#include "DataRows.h"
#include "DeferredTaskRow.h"
#include "FocusPanel.h"
#include "FocusPanelView.h"
#include "MotionDriver.h"
#include "PanelController.h"
#include "PanelFixture.h"
#include "PanelLineEdit.h"
#include "QuadrantBoardCell.h"
#include "QuadrantBoardView.h"
#include "RenderReference.h"
#include "RowDragCoordinator.h"
#include "RowGhost.h"
#include "RowMotion.h"
#include "StoreSettings.h"
#include "SymbolButton.h"
#include "TaskFixture.h"
#include "TaskListArea.h"
#include "TaskListState.h"
#include "TaskRow.h"
#include "TaskRowsColumn.h"

#include <QDir>
#include <QFontMetricsF>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;

// The task list at any length: rows placed from their values alone, made only near what the list shows,
// kept while they are edited, moved rather than rebuilt when the order changes, and drawn moving from where
// they were to where the list put them.
class TestTaskList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each test function, and around each row of a
    // data-driven one. Only the fixture is made here; the controller waits for show(), so that a
    // test can change settings before the panel exists.
    void init();
    void cleanup();
    void restingHeightIsTheRowsHeight_data();
    void restingHeightIsTheRowsHeight();
    void longListMakesRowsNearTheView();
    void completedRowsNearTheViewOnly();
    void boardCellMakesRowsAsItScrolls();
    void editedRowOutlivesScrolling();
    void newOrderMovesTheSameRows();
    void changedRowsMatchAFreshList_data();
    void changedRowsMatchAFreshList();
    void hoverThatWrapsTheTitlePushesTheRowsBelow();
    void rowsMoveFromWhereTheyWereDrawn();

private:
    void show(const QString &tasksText);
    // Valid only after show(), since there is no controller before it.
    TaskListArea *list() const { return m_controller->view()->taskList(); }
    // The row of the task with this title, fixture-made or added.
    TaskRow *row(const QString &title) const
    {
        // The id is looked up in the store's current tasks, so a title only matches what the store
        // holds now: a title still being edited is found under its old name. The result is null
        // when the list has made no widget for the task, and the scrolling tests read that null as
        // "not made".
        return list()->row(TaskFixture::find(m_fixture->store().taskList().tasks(), title).id);
    }
    QRect frameOf(const QString &title) const;
    static QString numbered(int count);

    // The controller is given a pointer to the fixture's store, so it is declared second and
    // therefore destroyed first.
    std::unique_ptr<PanelFixture> m_fixture;
    std::unique_ptr<PanelController> m_controller;
};

void TestTaskList::init()
{
    m_fixture = std::make_unique<PanelFixture>();
}

void TestTaskList::cleanup()
{
    // The controller goes first because it works on the store that the fixture owns.
    m_controller.reset();
    m_fixture.reset();
    // rowsMoveFromWhereTheyWereDrawn() turns both of these on. Resetting them here rather than at
    // its end means that a check failing halfway through cannot leave the next test with a stopped
    // clock or with moving rows.
    MotionDriver::instance()->setManualClock(false);
    PanelMotion::setAnimationsEnabled(false);
}

void TestTaskList::show(const QString &tasksText)
{
    // The tasks are in the store before the controller is made, so the first layout already has
    // them and no later check sees a list that is still filling.
    m_fixture->setTasks(tasksText);
    m_controller = std::make_unique<PanelController>(
        &m_fixture->store(), [] {}, [] {});
    m_controller->showAndPin();
    QVERIFY(QTest::qWaitForWindowExposed(m_controller->panel()));
    QCoreApplication::processEvents();
}

QRect TestTaskList::frameOf(const QString &title) const
{
    // The place the list laid the row out at, in the row's parent's coordinates.
    const QUuid id = TaskFixture::find(m_fixture->store().taskList().tasks(), title).id;
    // The list reports frames in the view's coordinates, while a row's geometry counts from the
    // viewport. Taking the viewport's origin off converts one into the other: with the viewport at
    // y 200 in the view, a frame at y 206 becomes y 6. A task without a frame gives an empty
    // rectangle, which no laid-out row equals.
    const QRectF frame = list()->taskFrames().value(id);
    const QPoint origin = list()->viewport()->mapTo(m_controller->view(), QPoint(0, 0));
    return frame.toRect().translated(-origin);
}

QString TestTaskList::numbered(int count)
{
    // A count of 3 gives "T0000 T0001 T0002". The number is padded to four digits, so titles are
    // equally long for counts up to 10000, and the space is what separates tasks in the fixture's
    // text.
    QStringList titles;
    for (int i = 0; i < count; ++i)
        titles.append(u"T%1"_s.arg(i, 4, 10, QChar(u'0')));
    return titles.join(u' ');
}

void TestTaskList::restingHeightIsTheRowsHeight_data()
{
    // The values of each row below follow this order of columns. Four of the six are plain flags,
    // so a swapped pair would still compile and would quietly test another case.
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("subtask");
    QTest::addColumn<int>("children");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("done");
    addDataRow("short", "歯医者の予約を取る", false, 0, false, false, false);
    addDataRow("wraps", "週次レポートの下書きを書いてチームに共有する 1234", false, 0, false, false, false);
    addDataRow("line break", "買い物\n牛乳", false, 0, false, false, false);
    addDataRow("empty", "", false, 0, false, false, false);
    addDataRow("subtask", "変更点を洗い出す", true, 0, false, false, false);
    addDataRow("long subtask", "スクリーンショットを撮って英語版の説明文を用意する", true, 0, false, false,
               true);
    addDataRow("collapsed family", "リリースノートの下書きを書く", false, 12, false, false, false);
    addDataRow("expanded family", "リリースノートの下書きを書く", false, 12, true, false, false);
    addDataRow("NOW row", "デザインレビューのフィードバックに返信", false, 3, false, true, false);
    addDataRow("Latin, kerned", "Write the quarterly report: AVATAR WAVE", false, 0, false, false, false);
    addDataRow("emoji and marks", "🍅 ☕️ café crème — réponse", false, 0, false, false, false);
    // Nine characters repeated 65536 times make 589,824 characters, over a megabyte in UTF-16, so
    // the height of a huge pasted title is covered too.
    addDataRow("megabytes", QString(u"長い受信テキスト "_s.repeated(1 << 16)), false, 0, false, false, false);
    // Titles right at the width where they begin to wrap: the estimate alone cannot tell.
    for (const QString &unit : {u"あ"_s, u"AV"_s, u"fi"_s}) {
        TaskRow::Values values;
        // Default values stand for a plain open row, and 285 is one of the widths the test lays
        // out. These titles therefore sit at the edge for that width, while 292 and 150 check them
        // away from it.
        const int limit = TaskRow::restingTitleWidth(values, 285);
        const QFontMetricsF metrics(TaskRow::titleFont(false));
        QString fits;
        // The whole string is measured each time because kerning and ligatures, as in "AV" and
        // "fi", keep the widths of the parts from simply adding up. With a limit of 200 and a unit
        // 14 wide, the loop stops at 14 units (196), and one more (210) is too wide.
        while (metrics.horizontalAdvance(fits + unit) <= limit)
            fits += unit;
        const QByteArray fitsName = "just fits: " + unit.toUtf8();
        const QByteArray wrapsName = "just wraps: " + unit.toUtf8();
        QTest::newRow(fitsName.constData()) << fits << false << 0 << false << false << false;
        QTest::newRow(wrapsName.constData()) << fits + unit << false << 0 << false << false << false;
    }
}

void TestTaskList::restingHeightIsTheRowsHeight()
{
    QFETCH(QString, title);
    QFETCH(bool, subtask);
    QFETCH(int, children);
    QFETCH(bool, expanded);
    QFETCH(bool, active);
    QFETCH(bool, done);
    TaskRow::Values values;
    // Two ways to one number: the column is given the values and laid out, and a TaskRow with the
    // same values is asked for its height. The column holds a single row, so its height is that
    // row's height with no gap added.
    values.task = TaskItem::make(title, m_fixture->clock.now());
    values.task.isDone = done;
    // The expanded state is held both in the task and in the row's values, so both get the same
    // flag and cannot contradict each other.
    values.task.isExpanded = expanded;
    values.isSubtask = subtask;
    if (subtask) {
        // A fresh id is enough, as the row takes its place in the family from the number and total
        // set below and no parent is given to the column.
        values.task.parentID = QUuid::createUuid();
        values.subtaskNumber = 2;
        values.subtaskTotal = 3;
    }
    values.childCount = children;
    values.isExpanded = expanded;
    values.isActive = active;

    QWidget host;
    RowMotion motion;
    TaskRowsColumn column(&host, &host, &motion);
    column.setRows({values}, {}, PanelMotion::immediate());
    TaskRow made(&host, &host);
    made.setValues(values);
    // The list's widths with and without its scroll bar, and a narrow one.
    for (const int width : {292, 285, 150}) {
        // One column is laid out at all three widths in turn, so a height kept from the previous
        // width would show up as a mismatch.
        column.layOut(width);
        QCOMPARE(column.height(), made.heightForWidth(width));
    }
}

void TestTaskList::longListMakesRowsNearTheView()
{
    show(numbered(3000));
    QCOMPARE(list()->rowCount(), 3000);
    const int made = static_cast<int>(list()->rows().size());
    // The bounds are loose on purpose: the exact number depends on how many rows fit the window.
    // What counts is that it stays far below 3000.
    QVERIFY2(made > 3 && made < 60, qPrintable(QString::number(made)));
    QVERIFY(row(u"T0000"_s));
    QVERIFY(!row(u"T2999"_s));

    // The end of the list: its last rows are made and can be hit by a drag, the first are gone, and the
    // later card follows the last row.
    QScrollBar *bar = list()->verticalScrollBar();
    bar->setValue(bar->maximum());
    // The rows are read only after the event loop has run, so that work queued by the scrolling is
    // done.
    QCoreApplication::processEvents();
    QVERIFY(!row(u"T0000"_s));
    QVERIFY(row(u"T2999"_s));
    QVERIFY(list()->rows().size() < 60);
    const QRect viewport = list()->viewport()->rect();
    QVERIFY(viewport.contains(row(u"T2999"_s)->geometry()));
    QCOMPARE(row(u"T2999"_s)->geometry(), frameOf(u"T2999"_s));
    QVERIFY(m_controller->view()->taskFrames().contains(TaskFixture::idOf(u"T2999"_s)));
    const QRect later = list()->laterSlot()->geometry();
    // QRect::bottom() is the last row of pixels inside the rectangle, hence the + 1. A row with
    // top 100 and height 30 has its bottom at 129, so with the gap of 6 the card starts at 136.
    QCOMPARE(later.top(), row(u"T2999"_s)->geometry().bottom() + 1 + 6);
    QVERIFY(viewport.intersects(later));

    // Halfway down the rows are those of the middle of the list, in order, 6 pixels apart.
    bar->setValue(bar->maximum() / 2);
    QCoreApplication::processEvents();
    const QList<TaskRow *> rows = list()->rows();
    // The middle falls about where these two rows meet, so either one is accepted.
    QVERIFY(row(u"T1500"_s) || row(u"T1499"_s));
    for (qsizetype i = 1; i < rows.size(); ++i)
        QCOMPARE(rows.at(i)->geometry().top(), rows.at(i - 1)->geometry().bottom() + 1 + 6);
}

void TestTaskList::completedRowsNearTheViewOnly()
{
    QStringList titles;
    for (int i = 0; i < 3000; ++i)
        titles.append(u"D%1!"_s.arg(i, 4, 10, QChar(u'0')));
    // Set before show(), so the section is already open when the panel is first laid out.
    m_fixture->store().settings().setIsCompletedSectionExpanded(true);
    // "A" is the one open task; the "!" after each other title marks it as done and is not part of
    // the title.
    show(u"A "_s + titles.join(u' '));
    CompletedSection *section = m_controller->view()->completedSection();
    const QList<CompletedRow *> first = section->rows();
    QVERIFY2(!first.isEmpty() && first.size() < 80, qPrintable(QString::number(first.size())));
    QCOMPARE(first.constFirst()->task().title, u"D0000"_s);
    // A made row has to want exactly the fixed height that rowHeight() gives for all of them.
    QCOMPARE(first.constFirst()->sizeHint().height(), CompletedRow::rowHeight());

    QScrollBar *bar = list()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    const QList<CompletedRow *> last = section->rows();
    QVERIFY(last.size() < 80);
    QCOMPARE(last.constLast()->task().title, u"D2999"_s);
    // A completed row's geometry counts from its own parent, not from the viewport, so it is
    // mapped before the two are compared.
    const QRect shown(last.constLast()->mapTo(list()->viewport(), QPoint(0, 0)), last.constLast()->size());
    QVERIFY(list()->viewport()->rect().contains(shown));
    for (qsizetype i = 1; i < last.size(); ++i)
        QCOMPARE(last.at(i)->y(), last.at(i - 1)->geometry().bottom() + 1 + 5);

    // Reopening the last one works from its row and takes the row away.
    QTest::mouseClick(last.constLast()->reopenButton(), Qt::LeftButton);
    QVERIFY(!TaskFixture::find(m_fixture->store().taskList().tasks(), u"D2999"_s).isDone);
    QCOMPARE(section->rows().constLast()->task().title, u"D2998"_s);
}

void TestTaskList::boardCellMakesRowsAsItScrolls()
{
    QStringList titles;
    // The "~@1" puts a task aside in the first quadrant, which is the cell read below.
    for (int i = 0; i < 130; ++i)
        titles.append(u"L%1~@1"_s.arg(i, 3, 10, QChar(u'0')));
    m_fixture->store().settings().setIsQuadrantBoardVisible(true);
    show(titles.join(u' '));
    QuadrantBoardCell *cell = m_controller->view()->quadrantBoard()->cell(TaskQuadrant::urgentImportant);
    // The label counts the tasks of the cell, not the rows made so far.
    QCOMPARE(cell->countLabel()->text(), u"130"_s);
    QCOMPARE(cell->rows().size(), QuadrantBoardCell::rowsPerBatch);
    QScrollBar *bar = cell->scrollArea()->verticalScrollBar();
    // The maximum is read anew in each round because it grows as rows are added. Ten rounds are
    // the limit, so a cell that stops making rows ends in a failed comparison below instead of an
    // endless loop.
    for (int round = 0; round < 10 && cell->rows().size() < 130; ++round) {
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
    }
    QCOMPARE(cell->rows().size(), 130);
    QCOMPARE(cell->rows().constLast()->values().task.title, u"L129"_s);
}

void TestTaskList::editedRowOutlivesScrolling()
{
    show(numbered(2000));
    TaskRow *edited = row(u"T0001"_s);
    QVERIFY(edited);
    edited->beginEditing();
    edited->titleEditor()->setText(u"new title"_s);

    QScrollBar *bar = list()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    // Pointers are compared, not titles: a row made again would have lost its open editor and the
    // unsaved text. The old title still finds it because the draft has not reached the store.
    QCOMPARE(row(u"T0001"_s), edited);
    QVERIFY(!list()->viewport()->rect().intersects(edited->geometry()));
    // Not in the list's view, so not a place a drag can hit.
    QVERIFY(!m_controller->view()->taskFrames().contains(TaskFixture::idOf(u"T0001"_s)));

    bar->setValue(0);
    QCoreApplication::processEvents();
    QCOMPARE(row(u"T0001"_s), edited);
    QVERIFY(edited->isEditing());
    QCOMPARE(edited->draftTitle(), u"new title"_s);
    QCOMPARE(edited->geometry(), frameOf(u"T0001"_s));
    // Only this writes the draft to the store, after which the task is found under its new title.
    edited->commitEditing();
    QCOMPARE(TaskFixture::find(m_fixture->store().taskList().tasks(), u"new title"_s).title, u"new title"_s);
}

void TestTaskList::newOrderMovesTheSameRows()
{
    // B is expanded with one subtask, so four top-level tasks show five rows.
    show(u"A B+ b1>B C D"_s);
    const QList<TaskRow *> before = list()->rows();
    QCOMPARE(before.size(), 5);
    TaskListState &tasks = m_fixture->store().taskList();
    // The order names top-level tasks only; b1 has to follow B without being mentioned.
    tasks.applyPriorityOrder({TaskFixture::idOf(u"D"_s), TaskFixture::idOf(u"B"_s), TaskFixture::idOf(u"A"_s),
                              TaskFixture::idOf(u"C"_s)});
    QCOMPARE(m_fixture->describeTasks(), u"D B+ b1>B A C"_s);
    const QList<TaskRow *> after = list()->rows();
    // Comparing the widgets as sets, whatever their order, proves that none was replaced. The
    // order itself is checked separately through the titles.
    QCOMPARE(QSet<TaskRow *>(after.cbegin(), after.cend()), QSet<TaskRow *>(before.cbegin(), before.cend()));
    QStringList order;
    for (const TaskRow *made : after)
        order.append(made->values().task.title);
    QCOMPARE(order, (QStringList{u"D"_s, u"B"_s, u"b1"_s, u"A"_s, u"C"_s}));
    for (const QString &title : order)
        QCOMPARE(row(title)->geometry(), frameOf(title));
}

void TestTaskList::changedRowsMatchAFreshList_data()
{
    // In the task text "+" marks an expanded task, "!" a done one, and "b1>B" a subtask of B. An
    // empty "now" leaves the active id unset, and an empty "target" goes with operations that add
    // a task of their own.
    QTest::addColumn<QString>("tasks");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("target");

    // A change refreshes the rows it touched; the list must read as one built afresh from the new state.
    addDataRow("add without a NOW id", "A B+ b1>B C", "", "add", "");
    addDataRow("add below the NOW task", "A B+ b1>B C", "C", "add", "");
    addDataRow("add as NOW", "A B+ b1>B C", "C", "addActive", "");
    addDataRow("complete NOW: the mark moves on", "A B C D", "B", "done", "B");
    addDataRow("complete the first open task", "A B+ b1>B C", "", "done", "A");
    addDataRow("NOW to the far end", "A B C D E", "A", "active", "E");
    addDataRow("collapse a family", "A B+ b1>B b2>B! C", "A", "expand", "B");
    addDataRow("expand a family", "A B b1>B b2>B! C", "A", "expand", "B");
    addDataRow("rename", "A B C", "A", "rename", "B");
    addDataRow("delete the last", "A B C", "A", "delete", "C");
    addDataRow("delete a family", "A B+ b1>B C", "A", "delete", "B");
    addDataRow("subtask renumbers its family", "A B+ b1>B b2>B C", "A", "subtask", "B");
    addDataRow("undo an add", "A B C", "", "undoAdd", "");
}

void TestTaskList::changedRowsMatchAFreshList()
{
    QFETCH(QString, now);
    QFETCH(QString, operation);
    QFETCH(QString, target);
    QFETCH(QString, tasks);
    show(tasks);
    TaskListState &state = m_fixture->store().taskList();
    if (!now.isEmpty())
        state.setActiveTaskID(TaskFixture::idOf(now));
    // The list settles before the operation, so that the operation updates existing rows and is
    // not merged into the first build.
    QCoreApplication::processEvents();

    const QUuid id = TaskFixture::idOf(target);
    if (operation == u"add"_s)
        m_fixture->store().addTask(u"N"_s);
    else if (operation == u"addActive"_s)
        m_fixture->store().addTask(u"N"_s, true);
    else if (operation == u"done"_s)
        state.toggleDone(id);
    else if (operation == u"active"_s)
        state.setActive(id);
    else if (operation == u"expand"_s)
        state.toggleExpanded(id);
    else if (operation == u"rename"_s)
        state.updateTaskTitle(id, u"renamed"_s);
    else if (operation == u"delete"_s)
        state.deleteTask(id);
    else if (operation == u"subtask"_s)
        state.addSubtask(id, u"b3"_s);
    else if (operation == u"undoAdd"_s) {
        m_fixture->store().addTask(u"N"_s);
        // The added row reaches the list before the undo, so the undo has a shown row to take
        // away.
        QCoreApplication::processEvents();
        state.undo();
    }
    QCoreApplication::processEvents();

    const auto shown = [](const QList<TaskRow *> &rows) {
        QList<TaskRow::Values> values;
        for (const TaskRow *made : rows)
            values.append(made->values());
        return values;
    };
    // The values are copied before the second panel opens on the same store, so nothing that panel
    // does can change what is compared.
    const QList<TaskRow::Values> changed = shown(list()->rows());
    const qsizetype count = list()->rowCount();
    // The reference is a second controller over the same store, built from nothing. It is local,
    // so it is gone before cleanup() takes the store away.
    PanelController fresh(
        &m_fixture->store(), [] {}, [] {});
    fresh.showAndPin();
    QVERIFY(QTest::qWaitForWindowExposed(fresh.panel()));
    QCoreApplication::processEvents();
    QCOMPARE(count, fresh.view()->taskList()->rowCount());
    const QList<TaskRow::Values> built = shown(fresh.view()->taskList()->rows());
    // Equal sizes are checked first, which keeps the index below in range for both lists.
    QCOMPARE(changed.size(), built.size());
    for (qsizetype i = 0; i < built.size(); ++i) {
        // The title comes first because its failure message is readable; the comparison of all
        // values can only name the row that differs.
        QCOMPARE(changed.at(i).task.title, built.at(i).task.title);
        QVERIFY2(changed.at(i) == built.at(i), qPrintable(built.at(i).task.title));
    }
}

void TestTaskList::hoverThatWrapsTheTitlePushesTheRowsBelow()
{
    // A title that fits on one line at rest but not beside the hover buttons.
    const QFontMetricsF metrics(TaskRow::titleFont(false));
    QString title = u"Hover"_s;
    // The title grows until it is at least 150 wide. It has no spaces, as a space would make it
    // two tasks in the fixture's text.
    while (metrics.horizontalAdvance(title) < 150)
        title += u'x';
    show(title + u" B"_s);
    TaskRow *hovered = row(title);
    const QRect before = row(u"B"_s)->geometry();
    const int restingHeight = hovered->height();
    PanelFixture::hover(hovered, true);
    QCoreApplication::processEvents();
    QVERIFY(hovered->height() > restingHeight);
    // B moves by exactly what the row above gained: if that grows from 30 to 48, B goes from 36 to
    // 54.
    QCOMPARE(row(u"B"_s)->geometry().top(), before.top() + hovered->height() - restingHeight);
    QCOMPARE(row(u"B"_s)->geometry(), frameOf(u"B"_s));
    PanelFixture::hover(hovered, false);
    QCoreApplication::processEvents();
    QCOMPARE(hovered->height(), restingHeight);
    // Back at the very same place, so hovering again and again cannot make the rows drift.
    QCOMPARE(row(u"B"_s)->geometry(), before);
}

void TestTaskList::rowsMoveFromWhereTheyWereDrawn()
{
    show(u"A B C D"_s);
    // Switched on only after show(), so that the opening of the panel is not animated.
    PanelMotion::setAnimationsEnabled(true);
    MotionDriver *driver = MotionDriver::instance();
    // From here time passes only through advance(), which makes every position between start and
    // end repeatable.
    driver->setManualClock(true);
    // Milliseconds after which the spring is at rest, rounded up and with 20 to spare: 0.4012
    // seconds would give 402 + 20 = 422.
    const int settled = static_cast<int>(std::ceil(Spring{0.18, 0.85}.settlingSeconds() * 1000)) + 20;
    TaskListState &tasks = m_fixture->store().taskList();

    // A new order: the store has it at once and the frames the drag reads are the new places; the rows are
    // still drawn where they were and spring there.
    const QRect wasD = row(u"D"_s)->geometry();
    const QRect wasA = row(u"A"_s)->geometry();
    PanelMotion::spring(0.18).perform([&] {
        tasks.applyPriorityOrder({TaskFixture::idOf(u"D"_s), TaskFixture::idOf(u"A"_s),
                                  TaskFixture::idOf(u"B"_s), TaskFixture::idOf(u"C"_s)});
    });
    QCOMPARE(m_fixture->describeTasks(), u"D A B C"_s);
    QCOMPARE(frameOf(u"D"_s).top(), wasA.top());
    QCOMPARE(row(u"D"_s)->geometry(), wasD);
    QVERIFY(driver->isRunning());
    // Partway through, D is rising and A is sinking. As y grows downwards, D's top is smaller than
    // before but still larger than its goal.
    driver->advance(48);
    QVERIFY(row(u"D"_s)->geometry().top() < wasD.top());
    QVERIFY(row(u"D"_s)->geometry().top() > frameOf(u"D"_s).top());
    QVERIFY(row(u"A"_s)->geometry().top() > wasA.top());
    QDir().mkpath(QStringLiteral(KESTRANE_RENDER_DIR));
    const QImage moving = PanelFixture::renderFrame(m_controller->panel());
    // Saved before it is compared, so the picture is on disk for a look when the comparison fails.
    QVERIFY(moving.save(QStringLiteral(KESTRANE_RENDER_DIR) + u"/row-moving.png"_s));
    const QString problem = RenderReference::compare(moving, u"row-moving.png"_s);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    driver->advance(settled);
    for (const QString &title : {u"A"_s, u"B"_s, u"C"_s, u"D"_s})
        QCOMPARE(row(title)->geometry(), frameOf(title));
    // Nothing moves any more, and nothing keeps the clock going.
    QVERIFY(!list()->isMoving());
    QVERIFY(!driver->isRunning());

    // A new task fades in at the top while the others make room.
    const QRect wasTop = row(u"D"_s)->geometry();
    PanelMotion::spring(0.18).perform([&] { m_fixture->store().addTask(u"E"_s); });
    QVERIFY(row(u"E"_s));
    QCOMPARE(row(u"E"_s)->presence(), 0.0);
    QCOMPARE(row(u"D"_s)->geometry(), wasTop);
    driver->advance(48);
    QVERIFY(row(u"E"_s)->presence() > 0.0 && row(u"E"_s)->presence() < 1.0);
    driver->advance(settled);
    QCOMPARE(row(u"E"_s)->presence(), 1.0);
    QCOMPARE(row(u"D"_s)->geometry(), frameOf(u"D"_s));
    // Five rows need the scroll bar, which narrows them.
    QCoreApplication::processEvents();

    // A deleted task's row is gone at once; its picture fades where it stood while the rows below close up.
    const QRect wasB = row(u"B"_s)->geometry();
    PanelMotion::spring(0.18).perform([&] { tasks.deleteTask(TaskFixture::find(tasks.tasks(), u"B"_s).id); });
    QVERIFY(!row(u"B"_s));
    const QList<RowGhost *> ghosts = list()->viewport()->findChildren<RowGhost *>();
    QCOMPARE(ghosts.size(), 1);
    QVERIFY(row(u"C"_s));
    QCOMPARE(ghosts.constFirst()->geometry(), wasB);
    // The fading picture lets the mouse through, so it cannot catch a click meant for a row
    // beneath it.
    QVERIFY(ghosts.constFirst()->testAttribute(Qt::WA_TransparentForMouseEvents));
    driver->advance(settled);
    QCOMPARE(row(u"C"_s)->geometry(), frameOf(u"C"_s));
    QCOMPARE(row(u"C"_s)->geometry().top(), wasB.top());
    // The ghost is removed by a deferred delete, which is carried out here explicitly; until then
    // it would still be found among the children.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(list()->viewport()->findChildren<RowGhost *>().isEmpty());
    QVERIFY(!driver->isRunning());
}

// The class with Q_OBJECT lives in this source file and not in a header, so its generated moc code
// has to be included after it.
QTEST_MAIN(TestTaskList)
#include "TestTaskList.moc"
