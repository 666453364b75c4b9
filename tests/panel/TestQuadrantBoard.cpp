/*
 * Checks the four-quadrant board of deferred tasks, its cells, rows and row menus, and the card
 * that switches it on and off. Task lists are written as short text such as "A~@1 a1>A~@1 B!",
 * where "~" marks a deferred task, "@1" its quadrant, "!" a done one and "a1>A" a child of A. In
 * one direction a slot changes the store, its settings or the view's drag state and reads texts,
 * colours and visibility back from the widgets. In the other it clicks or triggers a menu entry
 * and reads the result from the store.
 */
#include "CapsuleLabel.h"
#include "DataRows.h"
#include "DeferredTaskRow.h"
#include "FocusPanelView.h"
#include "LaterCard.h"
#include "LineLimitedLabel.h"
#include "PanelController.h"
#include "PanelFixture.h"
#include "PanelTheme.h"
#include "QuadrantBoardCell.h"
#include "QuadrantBoardView.h"
#include "QuadrantColors.h"
#include "RowIconButton.h"
#include "StoreSettings.h"
#include "SymbolButton.h"
#include "SymbolLabel.h"
#include "TaskFixture.h"
#include "TaskListState.h"

#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QColor kWhite(255, 255, 255);

// "1:A,D 2:P(2) 3: 4:" — each cell's rows in order, with the subtask count of a family.
QString describeBoard(const QuadrantBoardView *board)
{
    QStringList cells;
    // The matrix order fixes the order of the cells in the text. An empty cell still leaves its
    // number, so a board without rows reads "1: 2: 3: 4:".
    for (const TaskQuadrant quadrant : QuadrantBoardView::matrixOrder()) {
        QStringList rows;
        for (const DeferredTaskRow *row : board->cell(quadrant)->rows()) {
            QString text = row->values().task.title;
            // Done subtasks are part of childCount: P with an open p1 and a done p2 comes out as
            // "P(2)". A row without subtasks gets no brackets.
            if (row->values().childCount > 0)
                text += u'(' + QString::number(row->values().childCount) + u')';
            rows.append(text);
        }
        cells.append(QString::number(TaskQuadrants::number(quadrant)) + u':' + rows.join(u','));
    }
    return cells.join(u' ');
}

// The entries of a menu, "-" for a separator, a submenu as "title{entry|entry}", a disabled entry in [].
QString describeMenu(const QMenu *menu)
{
    QStringList entries;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator()) {
            entries.append(u"-"_s);
            continue;
        }
        // The brackets go round the entry's own text before a submenu is added. The nested call
        // joins with ", ", which is turned into "|" so that the entries of the submenu stand apart
        // from those of the outer menu.
        QString text = action->isEnabled() ? action->text() : u'[' + action->text() + u']';
        if (action->menu())
            text += u'{' + describeMenu(action->menu()).replace(u", "_s, u"|"_s) + u'}';
        entries.append(text);
    }
    return entries.join(u", "_s);
}

// Searches depth first and returns the first entry whose text is exactly equal, or nullptr. An
// entry that opens a submenu is compared by its own text before its submenu is searched.
QAction *findAction(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
        if (action->menu()) {
            if (QAction *inner = findAction(action->menu(), text))
                return inner;
        }
    }
    return nullptr;
}

} // namespace

// Qt Test runs init() and cleanup() around each slot and around each row of its _data table, so
// every row starts with a new fixture and view and may change the settings freely.
class TestQuadrantBoard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void cellsFollowTheList_data();
    void cellsFollowTheList();
    void cellLook_data();
    void cellLook();
    void countsAndLabels();
    void cellHeightsAndScrolling();
    void deferredRow_data();
    void deferredRow();
    void rowActions_data();
    void rowActions();
    void rowMenuMarksTheCurrentQuadrant();
    void laterCard_data();
    void laterCard();
    void closeDuringADragKeepsTheBoard();

private:
    QuadrantBoardView *board() const { return m_view->quadrantBoard(); }

    // Declared before m_view, so that it is destroyed after the view it created.
    std::unique_ptr<PanelFixture> m_fixture;
    std::unique_ptr<FocusPanelView> m_view;
};

void TestQuadrantBoard::init()
{
    m_fixture = std::make_unique<PanelFixture>();
    m_view = m_fixture->showView();
}

void TestQuadrantBoard::cleanup()
{
    // The view goes first because it was made by the fixture and works on the fixture's store.
    m_view.reset();
    m_fixture.reset();
}

void TestQuadrantBoard::cellsFollowTheList_data()
{
    QTest::addColumn<QString>("tasks");
    QTest::addColumn<QString>("board");
    addDataRow("nothing deferred", "A B", "1: 2: 3: 4:");
    // B has the same quadrant as A and D but is done, so it gets no row. C is not deferred and
    // does not appear either.
    addDataRow("list order, done left out", "A~@1 B~@1! C D~@1", "1:A,D 2: 3: 4:");
    addDataRow("a family is one row", "P~@2 p1>P~@2 p2>P!~@2 Q~@3", "1: 2:P(2) 3:Q 4:");
    // A deferred task without an "@" number lands in quadrant 4.
    addDataRow("the default quadrant", "X~ Y", "1: 2: 3: 4:X");
}

void TestQuadrantBoard::cellsFollowTheList()
{
    QFETCH(QString, tasks);
    QFETCH(QString, board);
    m_fixture->setTasks(tasks);
    // The fetched column named board hides the method, hence the explicit this.
    QCOMPARE(describeBoard(this->board()), board);
}

void TestQuadrantBoard::cellLook_data()
{
    QTest::addColumn<bool>("dragging");
    QTest::addColumn<bool>("targeted");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("fill");
    QTest::addColumn<double>("strokeWidth");
    QTest::addColumn<double>("scale");
    addDataRow("idle", false, false, "leaf", "タスクなし", 0.08, 1.0, 1.0);
    addDataRow("dragging", true, false, "arrow.down.doc", "ここへドロップ", 0.08, 1.0, 1.0);
    addDataRow("targeted", true, true, "arrow.down.doc", "ここへドロップ", 0.88, 2.0, 1.018);
}

void TestQuadrantBoard::cellLook()
{
    QFETCH(bool, dragging);
    QFETCH(bool, targeted);
    QFETCH(QString, symbol);
    QFETCH(QString, text);
    QFETCH(double, fill);
    QFETCH(double, strokeWidth);
    QFETCH(double, scale);

    // The drag state is handed to the view directly, without a pointer or a handle. The new UUID
    // matches no task in the list: the look of the cells depends on a drag being under way, not on
    // which task is dragged.
    FocusPanelView::DragState state;
    if (dragging)
        state.draggingTaskID = QUuid::createUuid();
    if (targeted)
        state.targetedQuadrant = TaskQuadrant::urgentImportant;
    m_view->setDragState(state);

    const QuadrantBoardCell *cell = board()->cell(TaskQuadrant::urgentImportant);
    // isVisibleTo() tells whether the widget would show if the board did. The check therefore
    // holds even while the board itself is hidden, where isVisible() would be false.
    QVERIFY(cell->emptyState()->isVisibleTo(board()));
    QCOMPARE(cell->emptySymbol()->symbol(), symbol);
    QCOMPARE(cell->emptyLabel()->text(), text);
    QCOMPARE(board()->releaseHint()->isVisibleTo(board()), dragging);
    QCOMPARE(board()->releaseHint()->text(), u"象限で離す"_s);
    QCOMPARE(cell->dropLabel()->isVisibleTo(board()), targeted);
    QCOMPARE(cell->dropLabel()->text(), u"ここに置く"_s);

    const QColor tint = QuadrantColors::tint(TaskQuadrant::urgentImportant);
    QCOMPARE(cell->fillColor(), PanelTheme::withOpacity(tint, fill));
    // Fill and stroke use the same tint and differ in opacity. For a targeted cell the fill goes
    // from 0.08 to 0.88 and the stroke from 0.28 to 0.95, and the title and symbol turn white to
    // stand out against it.
    QCOMPARE(cell->strokeColor(), PanelTheme::withOpacity(tint, targeted ? 0.95 : 0.28));
    QCOMPARE(cell->strokeWidth(), strokeWidth);
    QCOMPARE(cell->scale(), scale);
    QCOMPARE(cell->titleLabel()->textColor(), targeted ? kWhite : PanelTheme::primary());
    QCOMPARE(cell->headerSymbol()->tint(), targeted ? kWhite : tint);
    // Only the targeted cell changes.
    QCOMPARE(board()->cell(TaskQuadrant::importantNotUrgent)->strokeWidth(), 1.0);
}

void TestQuadrantBoard::countsAndLabels()
{
    QCOMPARE(board()->countLabel()->text(), u"0"_s);
    QCOMPARE(board()->accessibleName(), u"あとでやるの4象限。上ほど重要、左ほど緊急"_s);
    QCOMPARE(board()->closeButton()->help(), u"4象限を閉じる"_s);

    // E is done and F is not deferred, so neither counts: the board shows A, B, C and D as 4, and
    // the first cell shows A, B and C as 3.
    m_fixture->setTasks(u"A~@1 B~@1 C~@1 D~@4 E!~@1 F"_s);
    QCOMPARE(board()->countLabel()->text(), u"4"_s);
    const QuadrantBoardCell *cell = board()->cell(TaskQuadrant::urgentImportant);
    QCOMPARE(cell->countLabel()->text(), u"3"_s);
    QCOMPARE(cell->accessibleName(), u"今すぐやる、緊急・重要、3件"_s);
    QCOMPARE(cell->titleLabel()->text(), u"今すぐやる"_s);
    QCOMPARE(cell->subtitleLabel()->text(), u"緊急・重要"_s);
    QCOMPARE(board()->cell(TaskQuadrant::importantNotUrgent)->accessibleName(),
             u"予定に入れる、重要・急がない、0件"_s);
}

void TestQuadrantBoard::cellHeightsAndScrolling()
{
    QString tasksText;
    for (int i = 0; i < 9; ++i)
        tasksText += u"T%1~@1 "_s.arg(i);
    m_fixture->setTasks(tasksText);
    m_fixture->store().settings().setIsQuadrantBoardVisible(true);
    // Layout requests are posted events. They are delivered here so that the frames read next
    // belong to the board with its nine rows, not to the geometry from before it was shown.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    const QHash<TaskQuadrant, QRectF> frames = m_view->quadrantDropFrames();
    QCOMPARE(frames.size(), 4);
    for (auto it = frames.cbegin(); it != frames.cend(); ++it) {
        QVERIFY2(it->height() >= QuadrantBoardCell::minimumCellHeight,
                 qPrintable(QString::number(it->height())));
        QVERIFY2(it->height() <= QuadrantBoardCell::maximumCellHeight,
                 qPrintable(QString::number(it->height())));
    }
    // Urgent on the left, important on top; the cells do not overlap.
    const QRectF first = frames.value(TaskQuadrant::urgentImportant);
    const QRectF last = frames.value(TaskQuadrant::notUrgentNotImportant);
    QVERIFY(first.right() < frames.value(TaskQuadrant::importantNotUrgent).left());
    QVERIFY(first.bottom() < frames.value(TaskQuadrant::urgentNotImportant).top());
    QVERIFY(!first.intersects(last));
    // Nine rows do not fit in one cell: they scroll inside it.
    QVERIFY(board()->cell(TaskQuadrant::urgentImportant)->scrollArea()->verticalScrollBar()->maximum() > 0);

    m_fixture->store().settings().setIsQuadrantBoardVisible(false);
    // A hidden board offers no drop frames at all, so a pointer cannot hit a cell that is not on
    // screen.
    QVERIFY(m_view->quadrantDropFrames().isEmpty());
}

void TestQuadrantBoard::deferredRow_data()
{
    QTest::addColumn<QString>("tasks");
    QTest::addColumn<int>("quadrant");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("subtaskLine");
    addDataRow("quadrant 1", "A~@1", 1, "exclamationmark.triangle.fill", "");
    addDataRow("quadrant 2, two subtasks", "A~@2 a1>A~@2 a2>A~@2", 2, "calendar",
               "サブタスク 2件も一緒に保留中");
    // The subtask line counts a done subtask like an open one, so a1 gives 1.
    addDataRow("quadrant 3, one done subtask", "A~@3 a1>A!~@3", 3, "bolt.fill",
               "サブタスク 1件も一緒に保留中");
    addDataRow("quadrant 4", "A~", 4, "leaf.fill", "");
}

void TestQuadrantBoard::deferredRow()
{
    QFETCH(QString, tasks);
    QFETCH(int, quadrant);
    QFETCH(QString, mark);
    QFETCH(QString, subtaskLine);
    m_fixture->setTasks(tasks);
    // The column holds the quadrant's number from 1 to 4 while the list is indexed from 0:
    // quadrant 2 reads index 1.
    const QuadrantBoardCell *cell = board()->cell(TaskQuadrants::allCases().at(quadrant - 1));
    QCOMPARE(cell->rows().size(), 1);
    DeferredTaskRow *row = cell->rows().constFirst();
    QCOMPARE(row->titleLabel()->text(), u"A"_s);
    QCOMPARE(row->quadrantMark()->symbol(), mark);
    QCOMPARE(row->subtaskLabel()->isVisibleTo(row), !subtaskLine.isEmpty());
    QCOMPARE(row->subtaskLabel()->text(), subtaskLine);

    // The complete button is always there; restore and delete only under the pointer.
    QCOMPARE(row->completeButton()->help(), u"完了にする"_s);
    QVERIFY(!row->restoreButton()->isVisibleTo(row));
    PanelFixture::hover(row, true);
    QVERIFY(row->restoreButton()->isVisibleTo(row));
    QCOMPARE(row->restoreButton()->help(), u"TODOに戻す"_s);
    QCOMPARE(row->restoreButton()->tint(), PanelTheme::green());
    QCOMPARE(row->deleteButton()->help(), u"削除（元に戻せます）"_s);
    QCOMPARE(row->fill(), PanelTheme::withOpacity(PanelTheme::green(), 0.07));
    PanelFixture::hover(row, false);
    QVERIFY(!row->deleteButton()->isVisibleTo(row));
}

void TestQuadrantBoard::rowActions_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("tasks");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("undoOffer");
    // Restoring drops the "~" from the parent and its subtask but keeps "@1", so the quadrant is
    // remembered for tasks back in the list.
    addDataRow("restore", "restore", "A@1 a1>A@1 B", "TODOに戻しました", false);
    // Completing marks the parent alone. The subtask stays open and deferred, yet it does not get
    // a row of its own in the cell.
    addDataRow("complete", "complete", "A!~@1 a1>A~@1 B", "", false);
    // This action is the exact text of a menu entry. It matches none of the button names in
    // rowActions() and so takes the branch that goes through the context menu.
    addDataRow("move", "第3象限 · 緊急 × 重要ではない", "A~@3 a1>A~@3 B", "緊急 × 重要ではないへ移動しました",
               false);
    addDataRow("delete", "delete", "B", "", true);
}

void TestQuadrantBoard::rowActions()
{
    QFETCH(QString, action);
    QFETCH(QString, tasks);
    QFETCH(QString, status);
    QFETCH(bool, undoOffer);
    m_fixture->setTasks(u"A~@1 a1>A~@1 B"_s);
    m_fixture->store().flashStatus(QString());
    // value(0) gives nullptr for an empty list, which the next check turns into a test failure
    // instead of an out-of-range access.
    DeferredTaskRow *row = board()->cell(TaskQuadrant::urgentImportant)->rows().value(0);
    QVERIFY(row);
    PanelFixture::hover(row, true);
    if (action == u"restore")
        QTest::mouseClick(row->restoreButton(), Qt::LeftButton);
    else if (action == u"complete")
        QTest::mouseClick(row->completeButton(), Qt::LeftButton);
    else if (action == u"delete")
        QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
    else {
        // Built without a parent, the menu belongs to the caller. The smart pointer frees it at
        // the end of the branch, after the entry has been triggered.
        std::unique_ptr<QMenu> menu(row->buildContextMenu(nullptr));
        QAction *entry = findAction(menu.get(), action);
        QVERIFY(entry);
        entry->trigger();
    }
    QCOMPARE(m_fixture->describeTasks(), tasks);
    // An empty status column means that the text is not compared, as for complete and delete.
    if (!status.isEmpty())
        QCOMPARE(m_fixture->store().sortStatus(), status);
    QCOMPARE(m_fixture->store().taskList().pendingUndo().has_value(), undoOffer);
    // The row left its cell, or moved with its task.
    const int left = static_cast<int>(board()->cell(TaskQuadrant::urgentImportant)->rows().size());
    QCOMPARE(left, 0);
}

void TestQuadrantBoard::rowMenuMarksTheCurrentQuadrant()
{
    m_fixture->setTasks(u"A~@2"_s);
    DeferredTaskRow *row = board()->cell(TaskQuadrant::importantNotUrgent)->rows().value(0);
    QVERIFY(row);
    std::unique_ptr<QMenu> menu(row->buildContextMenu(nullptr));
    // The entry of the quadrant the task is already in is disabled, which describeMenu() shows as
    // brackets around the second one. The others stay available as targets.
    QCOMPARE(describeMenu(menu.get()),
             u"TODOに戻す, 4象限を変更{第1象限 · 緊急 × 重要|[第2象限 · 重要 × 緊急ではない]|"
             "第3象限 · 緊急 × 重要ではない|第4象限 · 緊急でも重要でもない}, 完了にする, -, 削除"_s);
    // The middle dot of the entries is U+00B7.
    QVERIFY(findAction(menu.get(), u"第1象限 · 緊急 × 重要"_s)->text().contains(QChar(0x00B7)));
}

void TestQuadrantBoard::laterCard_data()
{
    QTest::addColumn<QString>("tasks");
    QTest::addColumn<bool>("boardVisible");
    QTest::addColumn<bool>("dropActive");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("switchText");
    QTest::addColumn<double>("chevron");
    addDataRow("nothing deferred", "A", false, false, "0", "4象限で見る", 0.0);
    // C is deferred but done, so the card counts A and B only.
    addDataRow("board open", "A~@1 B~ C!~", true, false, "2", "4象限を閉じる", 180.0);
    // A drag shows the board through the drop setting alone. The card's text and chevron follow
    // the visibility setting, so they stay as for a closed board.
    addDataRow("board shown for a drag", "A~@1 B", false, true, "1", "4象限で見る", 0.0);
}

void TestQuadrantBoard::laterCard()
{
    QFETCH(QString, tasks);
    QFETCH(bool, boardVisible);
    QFETCH(bool, dropActive);
    QFETCH(QString, count);
    QFETCH(QString, switchText);
    QFETCH(double, chevron);
    m_fixture->setTasks(tasks);
    m_fixture->store().settings().setIsQuadrantBoardVisible(boardVisible);
    m_fixture->store().settings().setIsQuadrantDropActive(dropActive);
    LaterCard *card = m_view->laterCard();
    QVERIFY(card->isVisibleTo(m_view.get()));
    QCOMPARE(card->countLabel()->text(), count);
    QCOMPARE(card->switchLabel()->text(), switchText);
    QCOMPARE(card->chevron()->rotation(), chevron);
    QCOMPARE(card->accessibleName(), u"あとでやる"_s + count + u"件を4象限で表示"_s);
    QCOMPARE(card->toolTip(), u"あとでやるを緊急度・重要度の4象限で表示"_s);

    // The click lands 20 pixels from the right edge at half height and flips the visibility
    // setting. In the drag row, where that setting is false, it becomes true although the drop
    // setting is on.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() - 20, card->height() / 2));
    QCOMPARE(m_fixture->store().settings().isQuadrantBoardVisible(), !boardVisible);
}

void TestQuadrantBoard::closeDuringADragKeepsTheBoard()
{
    m_fixture->store().settings().setIsQuadrantBoardVisible(true);
    m_fixture->store().settings().setIsQuadrantDropActive(true);
    // The board column shows while either setting is on. The button clears the visibility setting
    // only, so the column stays as a drop target until the drop setting goes off as well.
    QTest::mouseClick(board()->closeButton(), Qt::LeftButton);
    QVERIFY(!m_fixture->store().settings().isQuadrantBoardVisible());
    QVERIFY(m_view->boardColumn()->isVisibleTo(m_view.get()));
    m_fixture->store().settings().setIsQuadrantDropActive(false);
    QVERIFY(!m_view->boardColumn()->isVisibleTo(m_view.get()));
}

// The class with Q_OBJECT lives in a .cpp file, so its generated .moc file has to be included
// below, after the class definition.
QTEST_MAIN(TestQuadrantBoard)
#include "TestQuadrantBoard.moc"
