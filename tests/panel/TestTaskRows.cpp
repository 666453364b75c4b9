/*
 * Checks the controls of the panel one at a time: rows and their menus, the empty list, renaming,
 * the composer, the NOW card and the goal card. Each test fills a fixture of its own from a short
 * task text, builds a view on the fixture's store, and acts through clicks, keys or menu entries.
 * The result is then read from the store, often as task text again, or from another widget that
 * should have followed the store. The fixture is declared before the view in each test, so the
 * store outlives the widgets that point to it. Nothing is shared between the tests, but within one
 * the steps build on each other, so their order counts.
 */
#include "CapsuleLabel.h"
#include "Composer.h"
#include "FocusPanel.h"
#include "FocusPanelView.h"
#include "GoalCard.h"
#include "GrowingTextField.h"
#include "LineLimitedLabel.h"
#include "NowCard.h"
#include "PanelController.h"
#include "PanelFixture.h"
#include "PanelLineEdit.h"
#include "PanelTheme.h"
#include "ReorderHandle.h"
#include "RowIconButton.h"
#include "StoreSettings.h"
#include "SymbolButton.h"
#include "SymbolLabel.h"
#include "TaskFixture.h"
#include "TaskListArea.h"
#include "TaskListEmptyState.h"
#include "TaskListState.h"
#include "TaskRow.h"
#include "TextButton.h"

#include <QInputMethodEvent>
#include <QMenu>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The row table names a background and fillColor() turns it into a colour when the test runs. The
// table also fixes which one wins: NOW over hovered, and hovered over subtask.
enum class Fill {
    now,
    hovered,
    subtask,
    plain,
};

// Which key press the composer table sends: plain Return, or Return with Ctrl held.
enum class Key {
    returnKey,
    controlReturn,
};

// The text by which visibleControls() reports the grip. Only top-level rows list it; subtask rows
// begin with their checkbox.
const QString kHandle = u"ドラッグして並べ替え／あとでやるへ分類"_s;
// Reported for the title of an open task. A done subtask has an empty string in its place.
const QString kPinToNow = u"クリックでNOWにピン留め"_s;

QColor fillColor(Fill fill)
{
    switch (fill) {
    case Fill::now:
        return PanelTheme::withOpacity(PanelTheme::accent(), 0.12);
    case Fill::hovered:
        return PanelTheme::withOpacity(PanelTheme::primary(), 0.07);
    case Fill::subtask:
        return PanelTheme::withOpacity(PanelTheme::accent(), 0.055);
    case Fill::plain:
        return PanelTheme::withOpacity(PanelTheme::primary(), 0.04);
    }
    // Each value of the enum has returned by now. Anything else would get an invalid colour, which
    // equals none of the expected ones.
    return {};
}

// The entries of a menu as text, a submenu by its title, a separator as "-", a disabled entry with "(off)".
QStringList entries(const QMenu *menu)
{
    QStringList result;
    // A submenu adds only its title here; to read its contents, pass its own menu to this
    // function.
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator())
            result.append(u"-"_s);
        else
            result.append(action->text() + (action->isEnabled() ? QString() : u" (off)"_s));
    }
    return result;
}

// The text has to match exactly, and the first match wins. The result is null when the menu has no
// such entry, which contextMenus() uses to tell whether there is a submenu to look into.
QAction *entry(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

void hover(QWidget *widget)
{
    // The event goes straight to the widget, so neither a real pointer nor a window on screen is
    // needed. No leave event follows, so the widget stays hovered for the rest of the test.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(widget, &enter);
}

} // namespace

class TestTaskRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowStates_data();
    void rowStates();
    void contextMenus_data();
    void contextMenus();
    void rowControlsReachTheStore();
    void emptyStates();
    void rename();
    void editorSurvivesRefreshes();
    void composer_data();
    void composer();
    void composerBanner();
    void inputMethodReturnCommitsOnly();
    void historyKeysInTextFields();
    void nowCard_data();
    void nowCard();
    void nowCardActions();
    void goalCard();
};

void TestTaskRows::rowStates_data()
{
    QTest::addColumn<QString>("tasksText");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<bool>("dragged");
    // The controls are compared as a whole list, so their order counts as much as their presence.
    QTest::addColumn<QStringList>("controls");
    QTest::addColumn<double>("opacity");
    QTest::addColumn<Fill>("fill");

    // The same family twice: closed with all subtasks open, then expanded by "+" with a1 done by
    // "!". Subtask rows exist only in the second form.
    const QString collapsed = u"A a1>A a2>A a3>A B"_s;
    const QString expanded = u"A+ a1>A! a2>A a3>A B"_s;
    // The buttons that hovering adds to a top-level row. A subtask gets only the first and the
    // last of them, as the subtask cases below spell out.
    const QStringList hoverTopLevel = {u"名前を編集"_s, u"サブタスクを手動追加"_s, u"AIでサブタスクに分割"_s,
                                       u"削除（元に戻せます）"_s};
    // The return type is written out because a plain auto would return by value, and QTestData
    // cannot be copied.
    auto row = [](const char *name) -> QTestData & {
        return QTest::newRow(name);
    };
    row("collapsed parent") << collapsed << u"B"_s << u"A"_s << false << false
                            << QStringList{kHandle, u"完了にする"_s, u"サブタスクを開く（3件）"_s, kPinToNow,
                                           u"サブタスク3件"_s}
                            << 1.0 << Fill::plain;
    row("collapsed parent, hovered") << collapsed << u"B"_s << u"A"_s << true << false
                                     << (QStringList{kHandle, u"完了にする"_s, u"サブタスクを開く（3件）"_s,
                                                     kPinToNow, u"サブタスク3件"_s} +
                                         hoverTopLevel + QStringList{u"NOWにピン留め"_s})
                                     << 1.0 << Fill::hovered;
    row("expanded parent") << expanded << u"B"_s << u"A"_s << false << false
                           << QStringList{kHandle, u"完了にする"_s, u"サブタスクを閉じる"_s, kPinToNow} << 1.0
                           << Fill::plain;
    row("plain task, hovered") << expanded << u"A"_s << u"B"_s << true << false
                               << (QStringList{kHandle, u"完了にする"_s, kPinToNow} + hoverTopLevel +
                                   QStringList{u"NOWにピン留め"_s})
                               << 1.0 << Fill::hovered;
    // a2 is the second of three. The done a1 still counts, both for the number and for the total.
    row("open subtask") << expanded << u"B"_s << u"a2"_s << false << false
                        << QStringList{u"完了にする"_s, u"サブタスク 2 / 3"_s, kPinToNow} << 1.0
                        << Fill::subtask;
    row("open subtask, hovered")
        << expanded << u"B"_s << u"a2"_s << true << false
        << QStringList{u"完了にする"_s, u"サブタスク 2 / 3"_s,     kPinToNow,
                       u"名前を編集"_s, u"削除（元に戻せます）"_s, u"NOWにピン留め"_s}
        << 1.0 << Fill::hovered;
    // The empty string stays in the list: it is the pin text of a done task, which cannot be made
    // NOW. For the same reason the pin button is missing at the end, even though the row is
    // hovered.
    row("done subtask, hovered") << expanded << u"B"_s << u"a1"_s << true << false
                                 << QStringList{u"未完了に戻す"_s, u"サブタスク 1 / 3"_s, QString(),
                                                u"名前を編集"_s, u"削除（元に戻せます）"_s}
                                 << 0.55 << Fill::hovered;
    row("done subtask") << expanded << u"B"_s << u"a1"_s << false << false
                        << QStringList{u"未完了に戻す"_s, u"サブタスク 1 / 3"_s, QString()} << 0.55
                        << Fill::subtask;
    row("NOW row") << collapsed << u"A"_s << u"A"_s << false << false
                   << QStringList{kHandle,   u"完了にする"_s,    u"サブタスクを開く（3件）"_s,
                                  kPinToNow, u"サブタスク3件"_s, u"NOWにピン留め中"_s}
                   << 1.0 << Fill::now;
    // Hovering adds the buttons but leaves the NOW background as it is.
    row("NOW row, hovered") << collapsed << u"A"_s << u"A"_s << true << false
                            << (QStringList{kHandle, u"完了にする"_s, u"サブタスクを開く（3件）"_s, kPinToNow,
                                            u"サブタスク3件"_s} +
                                hoverTopLevel + QStringList{u"NOWにピン留め中"_s})
                            << 1.0 << Fill::now;
    row("NOW subtask") << expanded << u"a2"_s << u"a2"_s << false << false
                       << QStringList{u"完了にする"_s, u"サブタスク 2 / 3"_s, kPinToNow, u"NOWにピン留め中"_s}
                       << 1.0 << Fill::now;
    // A dragged row lists the same controls as one at rest; the fading to 0.22 is what sets it
    // apart.
    row("dragged") << expanded << u"A"_s << u"B"_s << false << true
                   << QStringList{kHandle, u"完了にする"_s, kPinToNow} << 0.22 << Fill::plain;
}

void TestTaskRows::rowStates()
{
    QFETCH(QString, tasksText);
    QFETCH(QString, now);
    QFETCH(QString, row);
    QFETCH(bool, hovered);
    QFETCH(bool, dragged);
    QFETCH(QStringList, controls);
    QFETCH(double, opacity);
    QFETCH(Fill, fill);

    PanelFixture fixture(tasksText);
    fixture->taskList().setActiveTaskID(TaskFixture::idOf(now));
    FocusPanelView view(
        &fixture.store(), [] {}, [] {}, [] {}, [] {});
    // The drag is put into the view as a state, without any mouse events, and before the row is
    // read.
    if (dragged) {
        FocusPanelView::DragState drag;
        drag.draggingTaskID = TaskFixture::idOf(row);
        view.setDragState(drag);
    }
    TaskRow *taskRow = view.taskList()->row(TaskFixture::idOf(row));
    // Stops here if the case names a task without a row, such as a subtask of a closed family,
    // instead of using a null pointer below.
    QVERIFY(taskRow);
    taskRow->setHovering(hovered);
    QCOMPARE(taskRow->visibleControls(), controls);
    QCOMPARE(taskRow->rowOpacity(), opacity);
    QCOMPARE(taskRow->rowBackground(), fillColor(fill));
    // The grip of a top-level row is always there and draggable; only its drawing comes and goes.
    if (!taskRow->values().isSubtask)
        QCOMPARE(taskRow->reorderHandle()->isShown(), hovered || dragged);
    // Only done tasks have their title struck through; being hovered, dragged or NOW makes no
    // difference.
    QCOMPARE(taskRow->titleLabel()->isStrikeOut(), taskRow->values().task.isDone);
}

void TestTaskRows::contextMenus_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QStringList>("menu");
    // Shared by all four menus: a separator and the delete entry come last.
    const QStringList tail = {u"-"_s, u"削除"_s};
    QTest::newRow("open top-level") << u"B"_s
                                    << (QStringList{u"NOWにピン留め"_s, u"名前を編集"_s,
                                                    u"サブタスクを追加"_s, u"AIでサブタスクに分割"_s,
                                                    u"あとでやるに移動"_s} +
                                        tail);
    // The entry for pinning stays in place on the NOW row, but disabled and with another text.
    QTest::newRow("NOW row") << u"A"_s
                             << (QStringList{u"NOWにピン留め中 (off)"_s, u"名前を編集"_s,
                                             u"サブタスクを追加"_s, u"AIでサブタスクに分割"_s,
                                             u"あとでやるに移動"_s} +
                                 tail);
    // A subtask can be neither split, given subtasks nor moved to later, so these entries are
    // absent rather than disabled. Once it is done, the one for pinning goes too.
    QTest::newRow("open subtask") << u"a2"_s << (QStringList{u"NOWにピン留め"_s, u"名前を編集"_s} + tail);
    QTest::newRow("done subtask") << u"a1"_s << (QStringList{u"名前を編集"_s} + tail);
}

void TestTaskRows::contextMenus()
{
    QFETCH(QString, row);
    QFETCH(QStringList, menu);
    PanelFixture fixture(u"A+ a1>A! a2>A B"_s);
    fixture->taskList().setActiveTaskID(TaskFixture::idOf(u"A"_s));
    FocusPanelView view(
        &fixture.store(), [] {}, [] {}, [] {}, [] {});
    // Built without a parent, so the test owns the menu and has to delete it.
    std::unique_ptr<QMenu> built(view.taskList()->row(TaskFixture::idOf(row))->buildContextMenu(nullptr));
    QCOMPARE(entries(built.get()), menu);
    // Whether the entry belongs in the menu was settled by the comparison above. Here only its
    // submenu is checked: the four quadrants in this order, which other tests rely on when they
    // pick one by index.
    if (QAction *later = entry(built.get(), u"あとでやるに移動"_s)) {
        QCOMPARE(entries(later->menu()),
                 (QStringList{u"第1象限 · 緊急 × 重要"_s, u"第2象限 · 重要 × 緊急ではない"_s,
                              u"第3象限 · 緊急 × 重要ではない"_s, u"第4象限 · 緊急でも重要でもない"_s}));
    }
}

void TestTaskRows::rowControlsReachTheStore()
{
    PanelFixture fixture(u"A a1>A B C"_s);
    FocusPanelView view(
        &fixture.store(), [] {}, [] {}, [] {}, [] {});
    TaskListArea *list = view.taskList();
    // Looked up anew for each step, because rows come and go as the store changes.
    auto row = [&](const QString &title) {
        return list->row(TaskFixture::idOf(title));
    };

    // Two controls change the same state: the capsule opens the family here and the arrow closes
    // it again. The arrow's angle of 90 degrees goes with the open state.
    QTest::mouseClick(row(u"A"_s)->countCapsule(), Qt::LeftButton);
    QCOMPARE(fixture.describeTasks(), u"A+ a1>A B C"_s);
    QCOMPARE(row(u"A"_s)->expandButton()->rotation(), 90.0);
    QTest::mouseClick(row(u"A"_s)->expandButton(), Qt::LeftButton);
    QCOMPARE(fixture.describeTasks(), u"A a1>A B C"_s);

    // A click on the title makes the task NOW.
    QTest::mouseClick(row(u"B"_s)->titleLabel(), Qt::LeftButton);
    QCOMPARE(TaskFixture::titleOf(fixture->taskList().activeTaskID()), u"B"_s);
    QTest::mouseClick(row(u"C"_s)->checkbox(), Qt::LeftButton);
    QCOMPARE(fixture.describeTasks(), u"A a1>A B C!"_s);
    // A completed top-level task leaves the list, so its row is gone as soon as the click returns.
    QVERIFY(!row(u"C"_s));

    std::unique_ptr<QMenu> menu(row(u"B"_s)->buildContextMenu(nullptr));
    // Index 1 is the second quadrant, hence the "~@2" in the text below.
    entry(menu.get(), u"あとでやるに移動"_s)->menu()->actions().at(1)->trigger();
    QCOMPARE(fixture.describeTasks(), u"A a1>A B~@2 C!"_s);

    // The buttons used from here on belong to the hovered state of the row, so that is set before
    // the first of them is clicked.
    row(u"A"_s)->setHovering(true);
    QTest::mouseClick(row(u"A"_s)->addSubtaskButton(), Qt::LeftButton);
    QCOMPARE(fixture->subtaskComposerParentID(), TaskFixture::idOf(u"A"_s));
    // Starting a subtask also opens the family: A now has its "+" although nothing has been typed
    // yet.
    QCOMPARE(fixture.describeTasks(), u"A+ a1>A B~@2 C!"_s);
    QTest::mouseClick(row(u"A"_s)->splitButton(), Qt::LeftButton);
    // The request does not start within the click, so the check is repeated until it is there. The
    // fake client leaves it open, which keeps the status at "running" for the second click.
    QTRY_COMPARE(fixture.ai.openCount(FakeAITaskClient::Kind::split), 1);
    QCOMPARE(fixture->sortStatus(), u"分割中..."_s);
    // Another AI operation is running: a second split is ignored.
    QTest::mouseClick(row(u"A"_s)->splitButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    // Counts all requests of the test, not just the open ones: two clicks, one call.
    QCOMPARE(fixture.ai.calls().size(), 1);

    QTest::mouseClick(row(u"A"_s)->deleteButton(), Qt::LeftButton);
    // The subtask a1 goes together with its parent, and one undo is kept ready for the deletion.
    QCOMPARE(fixture.describeTasks(), u"B~@2 C!"_s);
    QVERIFY(fixture->taskList().pendingUndo());
}

void TestTaskRows::emptyStates()
{
    PanelFixture fixture;
    FocusPanelView view(
        &fixture.store(), [] {}, [] {}, [] {}, [] {});
    TaskListEmptyState *empty = view.taskList()->emptyState();
    // isHidden() is used instead of isVisible() because this view is never shown: inside it each
    // widget counts as not visible, while isHidden() still tells whether the widget itself was
    // hidden.
    QVERIFY(!empty->isHidden());
    QCOMPARE(empty->symbol(), u"tray"_s);
    QCOMPARE(empty->title(), u"TODOはまだありません"_s);
    QCOMPARE(empty->hint(), u"上の入力欄からTODOを追加できます"_s);
    QVERIFY(view.taskFrames().isEmpty());

    // There is a task now, but it was put aside for later, so the list is still empty and says so
    // in other words. The same widget is read throughout; only its texts change.
    fixture.setTasks(u"A~"_s);
    QCOMPARE(empty->symbol(), u"leaf"_s);
    QCOMPARE(empty->title(), u"今やるTODOはありません"_s);
    QCOMPARE(empty->hint(), u"下の「あとでやる」からTODOへ戻せます"_s);

    fixture.setTasks(u"A B"_s);
    QVERIFY(empty->isHidden());
    // One setting hides both the list and the composer, even though there are open tasks.
    fixture->settings().setIsTodoListHidden(true);
    QVERIFY(view.taskList()->isHidden());
    QVERIFY(view.composer()->isHidden());
}

void TestTaskRows::rename()
{
    PanelFixture fixture(u"A B"_s);
    // Unlike most tests here, this one needs a panel on screen, because it checks further down
    // that Escape leaves the panel visible.
    const auto controller = fixture.showPanel();
    TaskRow *row = controller->view()->taskList()->row(TaskFixture::idOf(u"A"_s));

    row->setHovering(true);
    QTest::mouseClick(row->renameButton(), Qt::LeftButton);
    QVERIFY(row->isEditing());
    QCOMPARE(row->draftTitle(), u"A"_s);
    // While the title is edited, the editor and the save button take the place of the title and
    // the hover buttons. No NOW task was chosen here, yet A carries the mark as the first open
    // task.
    QCOMPARE(row->visibleControls(),
             (QStringList{kHandle, u"完了にする"_s, u"editor"_s, u"保存"_s, u"NOWにピン留め中"_s}));
    row->titleEditor()->clear();
    // The spaces around the name are typed on purpose; they are cut off before the title is
    // stored.
    QTest::keyClicks(row->titleEditor(), u"  Alpha  "_s);
    QTest::keyClick(row->titleEditor(), Qt::Key_Return);
    QVERIFY(!row->isEditing());
    QCOMPARE(fixture->taskList().tasks().at(0).title, u"Alpha"_s);

    // Spaces only: closed, unchanged.
    row->beginEditing();
    row->titleEditor()->setText(u"   "_s);
    QTest::keyClick(row->titleEditor(), Qt::Key_Return);
    QVERIFY(!row->isEditing());
    QCOMPARE(fixture->taskList().tasks().at(0).title, u"Alpha"_s);

    // Escape closes the editor and leaves the panel on screen.
    row->beginEditing();
    row->titleEditor()->setText(u"Changed"_s);
    QTest::keyClick(row->titleEditor(), Qt::Key_Escape);
    QVERIFY(!row->isEditing());
    QVERIFY(controller->panel()->isVisible());
    QCOMPARE(fixture->taskList().tasks().at(0).title, u"Alpha"_s);

    // The save button commits like Return; focus elsewhere does not close the editor.
    row->beginEditing();
    row->titleEditor()->setText(u"Beta"_s);
    // Moves the keyboard to the composer, so a row that closed its editor on losing the focus
    // would fail the next check.
    controller->view()->composer()->focusInput();
    QVERIFY(row->isEditing());
    QTest::mouseClick(row->saveButton(), Qt::LeftButton);
    QCOMPARE(fixture->taskList().tasks().at(0).title, u"Beta"_s);

    // Markup in a title stays text.
    row->beginEditing();
    row->titleEditor()->setText(u"<b>bold</b> & more"_s);
    QTest::keyClick(row->titleEditor(), Qt::Key_Return);
    QCOMPARE(row->titleLabel()->text(), u"<b>bold</b> & more"_s);
    // text() would return the raw string even if the label drew it as rich text. The first
    // laid-out line shows that the tags are really drawn as characters.
    QVERIFY(row->titleLabel()->visibleLines().constFirst().startsWith(u"<b>"_s));
}

void TestTaskRows::editorSurvivesRefreshes()
{
    PanelFixture fixture(u"A B"_s);
    FocusPanelView view(
        &fixture.store(), [] {}, [] {}, [] {}, [] {});
    TaskRow *row = view.taskList()->row(TaskFixture::idOf(u"B"_s));
    row->beginEditing();
    row->titleEditor()->setText(u"Draft"_s);
    // Three changes with the editor open: one that has nothing to do with rows, one that moves B
    // down by a new row, and one that changes the state of B itself.
    fixture->settings().setMediumGoal(u"goal"_s);
    fixture->addTask(u"Z"_s);
    fixture->taskList().setActive(TaskFixture::find(fixture->taskList().tasks(), u"B"_s).id);
    // The same widget, not merely a row for the same task, because the draft exists only inside
    // it.
    QCOMPARE(view.taskList()->row(TaskFixture::idOf(u"B"_s)), row);
    QVERIFY(row->isEditing());
    QCOMPARE(row->draftTitle(), u"Draft"_s);
    // The NOW row keeps its NOW mark beside the save button.
    QCOMPARE(row->visibleControls().mid(2), (QStringList{u"editor"_s, u"保存"_s, u"NOWにピン留め中"_s}));
}

void TestTaskRows::composer_data()
{
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("draft");
    QTest::addColumn<Key>("key");
    QTest::addColumn<bool>("pinShown");
    QTest::addColumn<QString>("tasks");
    QTest::addColumn<QString>("nowAfter");
    QTest::addColumn<QString>("draftAfter");
    // A missing parent is written as "-", the text that titleOf() gives for no id. A missing NOW
    // task or draft is an empty string instead.
    QTest::addColumn<QString>("parentAfter");

    auto row = [](const char *name) -> QTestData & {
        return QTest::newRow(name);
    };
    const Key ret = Key::returnKey;
    const Key ctrl = Key::controlReturn;
    // A new task goes in front of the others, so the text starts with "Buy", while the NOW mark
    // stays on A.
    row("return adds") << u"A"_s << QString() << u"Buy"_s << ret << true << u"Buy A"_s << u"A"_s << QString()
                       << u"-"_s;
    row("ctrl+return pins") << u"A"_s << QString() << u"Buy"_s << ctrl << true << u"Buy A"_s << u"Buy"_s
                            << QString() << u"-"_s;
    // With no NOW id set, the first open task counts as NOW. The new one is put first, so it
    // becomes NOW even with a plain Return.
    row("return without NOW id") << QString() << QString() << u"Buy"_s << ret << true << u"Buy A"_s
                                 << u"Buy"_s << QString() << u"-"_s;
    row("empty return") << u"A"_s << QString() << QString() << ret << false << u"A"_s << u"A"_s << QString()
                        << u"-"_s;
    row("empty ctrl+return") << u"A"_s << QString() << QString() << ctrl << false << u"A"_s << u"A"_s
                             << QString() << u"-"_s;
    // Spaces are enough to show the pin button but not to make a task: nothing is added, and the
    // field is emptied all the same.
    row("spaces ctrl+return") << u"A"_s << QString() << u"   "_s << ctrl << true << u"A"_s << u"A"_s
                              << QString() << u"-"_s;
    // After the subtask is added, its parent is expanded and the composer is back in its normal
    // mode.
    row("subtask return") << u"A"_s << u"A"_s << u"Step"_s << ret << false << u"A+ Step>A"_s << u"A"_s
                          << QString() << u"-"_s;
    // Ctrl+Return works only through the pin button, which the subtask mode does not show.
    row("subtask ctrl+return") << u"A"_s << u"A"_s << u"Step"_s << ctrl << false << u"A"_s << u"A"_s
                               << u"Step"_s << u"A"_s;
    // Return on an empty field does not leave the subtask mode.
    row("subtask empty return") << u"A"_s << u"A"_s << QString() << ret << false << u"A"_s << u"A"_s
                                << QString() << u"A"_s;
}

void TestTaskRows::composer()
{
    QFETCH(QString, now);
    QFETCH(QString, parent);
    QFETCH(QString, draft);
    QFETCH(Key, key);
    PanelFixture fixture(u"A"_s);
    if (!now.isEmpty())
        fixture->taskList().setActiveTaskID(TaskFixture::idOf(now));
    // Set before the view is made, so the composer has to take up the subtask mode on being built
    // and not only when the mode changes.
    if (!parent.isEmpty())
        fixture->setSubtaskComposerParentID(TaskFixture::idOf(parent));
    FocusPanelView view(
        &fixture.store(), [] {}, [] {}, [] {}, [] {});
    Composer *composer = view.composer();
    QTest::keyClicks(composer->field(), draft);
    // Checked before the key is pressed, because submitting empties the field and the button goes
    // with the text.
    QTEST(!composer->pinButton()->isHidden(), "pinShown");

    QTest::keyClick(composer->field(), Qt::Key_Return,
                    key == Key::controlReturn ? Qt::ControlModifier : Qt::NoModifier);
    // New tasks get fresh ids; compare by title.
    QStringList tokens;
    // Builds the same notation as the expected column: a task "Step" under A becomes "Step>A", and
    // an expanded A becomes "A+".
    for (const TaskItem &task : fixture->taskList().tasks()) {
        QString token = task.title;
        if (task.parentID)
            token += u'>' + TaskFixture::titleOf(task.parentID);
        if (task.isExpanded)
            token += u'+';
        tokens.append(token);
    }
    QTEST(tokens.join(u' '), "tasks");
    // No NOW task at all is written as an empty string, to match the column.
    const std::optional<TaskItem> active = fixture->taskList().activeTask();
    QTEST(active ? active->title : QString(), "nowAfter");
    QTEST(composer->draft(), "draftAfter");
    QTEST(TaskFixture::titleOf(fixture->subtaskComposerParentID()), "parentAfter");
}

void TestTaskRows::composerBanner()
{
    PanelFixture fixture(u"A B"_s);
    FocusPanelView view(
        &fixture.store(), [] {}, [] {}, [] {}, [] {});
    Composer *composer = view.composer();
    QVERIFY(composer->banner()->isHidden());
    QCOMPARE(composer->modeIcon()->symbol(), u"plus.circle.fill"_s);
    QCOMPARE(composer->field()->placeholderText(), u"TODOを追加（Enter）"_s);

    fixture->beginAddSubtask(TaskFixture::find(fixture->taskList().tasks(), u"A"_s).id);
    QVERIFY(!composer->banner()->isHidden());
    QCOMPARE(composer->bannerTitle()->text(), u"サブタスク → A"_s);
    QCOMPARE(composer->modeIcon()->symbol(), u"list.bullet.indent"_s);
    QCOMPARE(composer->field()->placeholderText(), u"サブタスクを入力（Enter）"_s);
    QTest::keyClicks(composer->field(), u"kept"_s);
    // The field has text, but in the subtask mode that is not enough to show the pin button. It
    // returns below once the mode is cancelled, with the draft untouched.
    QVERIFY(composer->pinButton()->isHidden());
    QTest::mouseClick(composer->cancelButton(), Qt::LeftButton);
    QVERIFY(!fixture->subtaskComposerParentID());
    QCOMPARE(composer->draft(), u"kept"_s);
    QVERIFY(!composer->pinButton()->isHidden());

    // The parent goes while the mode is on: no banner, the mode's icon and placeholder stay.
    fixture->beginAddSubtask(TaskFixture::find(fixture->taskList().tasks(), u"B"_s).id);
    // Deleting the parent does not end the mode by itself, so the pin button has to stay hidden
    // although the field still holds text.
    fixture->taskList().deleteTask(TaskFixture::find(fixture->taskList().tasks(), u"B"_s).id);
    QVERIFY(composer->banner()->isHidden());
    QCOMPARE(composer->modeIcon()->symbol(), u"list.bullet.indent"_s);
    QVERIFY(composer->pinButton()->isHidden());

    // The outline and the icon follow the keyboard focus.
    composer->focusInput();
    // Nothing is shown on screen, so the field may not really get the focus. The expected colour
    // is therefore taken from the actual focus state: the icon has to agree with it, whichever it
    // is.
    QCOMPARE(composer->modeIcon()->tint(), composer->hasFocus() || composer->isInputFocused()
                                               ? PanelTheme::accent()
                                               : PanelTheme::secondary());
}

void TestTaskRows::inputMethodReturnCommitsOnly()
{
    PanelFixture fixture;
    FocusPanelView view(
        &fixture.store(), [] {}, [] {}, [] {}, [] {});
    PanelLineEdit *field = view.composer()->field();

    // Text still being composed is drawn in the field but is not yet part of its content, so there
    // is nothing to submit.
    QInputMethodEvent preedit(u"にほん"_s, {});
    QCoreApplication::sendEvent(field, &preedit);
    QVERIFY(field->isComposing());
    // An input method that passes the Return on while composing is committing, not submitting.
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(fixture->taskList().tasks().isEmpty());

    QInputMethodEvent commit;
    // The commit turns the composed text into real content and ends the composing. It adds no
    // task; only the next Return does.
    commit.setCommitString(u"日本"_s);
    QCoreApplication::sendEvent(field, &commit);
    QVERIFY(!field->isComposing());
    QCOMPARE(field->text(), u"日本"_s);
    QVERIFY(fixture->taskList().tasks().isEmpty());
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(fixture->taskList().tasks().size(), 1);
    QCOMPARE(fixture->taskList().tasks().at(0).title, u"日本"_s);
}

void TestTaskRows::historyKeysInTextFields()
{
    PanelFixture fixture(u"A"_s);
    FocusPanelView view(
        &fixture.store(), [] {}, [] {}, [] {}, [] {});
    PanelLineEdit *composer = view.composer()->field();
    // The newest step in the history is now this task, so each undo below takes away B and leaves
    // A alone.
    fixture->addTask(u"B"_s);
    QTest::keyClicks(composer, u"typing"_s);
    // Ctrl+Z in a text field undoes the last change to the tasks, not the typing: B goes, and the
    // text typed after it stays.
    QTest::keyClick(composer, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(fixture->taskList().tasks().size(), 1);
    QCOMPARE(composer->text(), u"typing"_s);
    QTest::keyClick(composer, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(fixture->taskList().tasks().size(), 2);

    GrowingTextField *goal = view.goalCard()->field();
    // The goal field is another kind of widget, so it is tried separately, this time with
    // Ctrl+Shift+Z as the key for redo.
    QTest::keyClick(goal, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(fixture->taskList().tasks().size(), 1);
    QTest::keyClick(goal, Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(fixture->taskList().tasks().size(), 2);

    TaskRow *row = view.taskList()->row(TaskFixture::idOf(u"A"_s));
    row->beginEditing();
    // An open title editor passes the key on in the same way; its row belongs to A, which the undo
    // does not touch.
    QTest::keyClick(row->titleEditor(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(fixture->taskList().tasks().size(), 1);
}

void TestTaskRows::nowCard_data()
{
    QTest::addColumn<QString>("tasksText");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("menu");
    // One task put aside and one done: neither can be NOW, so the card has only its prompt to
    // show.
    QTest::newRow("no task") << u"A~ B!"_s << QString() << QStringList();
    QTest::newRow("top-level") << u"A B"_s << u"A"_s
                               << QStringList{u"サブタスクを追加"_s, u"あとでやるに移動"_s};
    // An open subtask can be NOW even though its parent is done, but the card offers no menu for
    // it.
    QTest::newRow("subtask") << u"A! a1>A"_s << u"a1"_s << QStringList();
}

void TestTaskRows::nowCard()
{
    QFETCH(QString, tasksText);
    QFETCH(QString, title);
    QFETCH(QStringList, menu);
    PanelFixture fixture(tasksText);
    FocusPanelView view(
        &fixture.store(), [] {}, [] {}, [] {}, [] {});
    NowCard *card = view.nowCard();
    const bool hasTask = !title.isEmpty();
    QCOMPARE(card->completeButton()->isHidden(), !hasTask);
    QCOMPARE(card->deleteButton()->isHidden(), !hasTask);
    // The prompt and the task's buttons exclude each other, so each case checks both sides.
    QCOMPARE(card->promptButton()->isHidden(), hasTask);
    if (hasTask)
        QCOMPARE(card->titleLabel()->text(), title);
    else
        QCOMPARE(card->promptButton()->text(), u"＋ タスクを追加してここにピン留め"_s);
    std::unique_ptr<QMenu> built(card->buildContextMenu(nullptr));
    // No menu at all counts as an empty one, as the card may return null when it has nothing to
    // offer.
    QCOMPARE(built ? entries(built.get()) : QStringList(), menu);

    // The delete button is invisible and out of reach until the pointer is over the card.
    QCOMPARE(card->deleteButton()->contentOpacity(), 0.0);
    // Checked apart from the opacity, because a button that is merely drawn transparent would
    // still take clicks.
    QVERIFY(!card->isDeleteClickable());
    if (hasTask) {
        hover(card);
        QCOMPARE(card->deleteButton()->contentOpacity(), 1.0);
        QVERIFY(card->isDeleteClickable());
    }
}

void TestTaskRows::nowCardActions()
{
    PanelFixture fixture(u"A a1>A B C"_s);
    FocusPanelView view(
        &fixture.store(), [] {}, [] {}, [] {}, [] {});
    NowCard *card = view.nowCard();

    QTest::mouseClick(card->completeButton(), Qt::LeftButton, {}, card->completeButton()->rect().center());
    // Completing the parent leaves its subtask open, and that subtask is the next to be NOW.
    QCOMPARE(fixture.describeTasks(), u"A! a1>A B C"_s);
    QCOMPARE(card->titleLabel()->text(), u"a1"_s);

    fixture->taskList().setActiveTaskID(TaskFixture::idOf(u"B"_s));
    std::unique_ptr<QMenu> menu(card->buildContextMenu(nullptr));
    // Index 0 is the first quadrant, hence the "~@1". The card then moves on to C, the task after
    // B, although a1 further up is open too.
    entry(menu.get(), u"あとでやるに移動"_s)->menu()->actions().at(0)->trigger();
    QCOMPARE(fixture.describeTasks(), u"A! a1>A B~@1 C"_s);
    QCOMPARE(card->titleLabel()->text(), u"C"_s);

    // The delete button takes clicks only while the card is hovered.
    hover(card);
    QTest::mouseClick(card->deleteButton(), Qt::LeftButton);
    QCOMPARE(fixture.describeTasks(), u"A! a1>A B~@1"_s);
    // No open task follows C, so the card goes back to a1 at the front.
    QCOMPARE(card->titleLabel()->text(), u"a1"_s);
    QVERIFY(fixture->taskList().pendingUndo());

    // A long title stops after its second line.
    fixture->taskList().updateTaskTitle(
        TaskFixture::find(fixture->taskList().tasks(), u"a1"_s).id,
        u"とても長いタスクのタイトルで、カードの幅には二行でも収まりきらないほどの文字数があり、さらに続きます"_s);
    // The sizes are set by hand, so where the title wraps does not depend on how a window would
    // lay out the card. At a width of 220 it needs more than the two lines it may have.
    view.resize(320, 500);
    card->resize(292, card->heightForWidth(292));
    card->titleLabel()->resize(220, card->titleLabel()->heightForWidth(220));
    QCOMPARE(card->titleLabel()->visibleLines().size(), 2);
    QVERIFY(card->titleLabel()->isElided());

    // The prompt leaves the NOW-only mode and sends the keyboard to the composer.
    fixture.setTasks(u"D!"_s);
    fixture->settings().setIsTodoListHidden(true);
    const int token = fixture->composerFocusToken();
    QTest::mouseClick(card->promptButton(), Qt::LeftButton);
    QVERIFY(!fixture->settings().isTodoListHidden());
    // The request for the keyboard is a counter in the store, raised by one each time. Reading it
    // works without a window, where the real focus could not be relied on.
    QCOMPARE(fixture->composerFocusToken(), token + 1);
    QVERIFY(!view.composer()->isHidden());
}

void TestTaskRows::goalCard()
{
    PanelFixture fixture;
    FocusPanelView view(
        &fixture.store(), [] {}, [] {}, [] {}, [] {});
    view.resize(320, 500);
    GrowingTextField *field = view.goalCard()->field();
    QCOMPARE(field->placeholderText(), u"中期目標（AI並べ替えの基準になります）"_s);

    // Every keystroke is written; the echo leaves the cursor where the user types.
    QTest::keyClicks(field, u"ac"_s);
    QCOMPARE(fixture->settings().mediumGoal(), u"ac"_s);
    QTextCursor cursor = field->textCursor();
    // The cursor is put between "a" and "c". After typing "b" it has to be at 2; if the echo
    // replaced the whole text, it would land at the start or the end instead.
    cursor.setPosition(1);
    field->setTextCursor(cursor);
    QTest::keyClicks(field, u"b"_s);
    QCOMPARE(fixture->settings().mediumGoal(), u"abc"_s);
    QCOMPARE(field->textCursor().position(), 2);

    // A change that does not come from the field has to appear in it.
    fixture->settings().setMediumGoal(u"elsewhere"_s);
    QCOMPARE(field->toPlainText(), u"elsewhere"_s);

    const int oneLine = field->height();
    fixture->settings().setMediumGoal(
        u"四半期の売上目標を達成し、新しい顧客を三社獲得して、チームの体制を整える。さらに"
        u"翌期の計画も立てる。"
        u"そして採用も進め、評価制度も見直し、来年の予算案もまとめる。"_s);
    // The text already needs more lines than the field shows at once, so the height measured next
    // is its upper limit. Doubling the text afterwards must not make the field any higher.
    QVERIFY(field->visualLineCount() > 2);
    QVERIFY(field->height() > oneLine);
    const int twoLines = field->height();
    fixture->settings().setMediumGoal(fixture->settings().mediumGoal() + fixture->settings().mediumGoal());
    QCOMPARE(field->height(), twoLines);
}

QTEST_MAIN(TestTaskRows)
#include "TestTaskRows.moc"
