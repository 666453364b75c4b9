/*
 * Checks the panel's window from the arithmetic of its frame up to the live widget. Most tests
 * change a setting in the fixture's store and then read the result from the controller, the panel
 * or the view, since the window has to follow the store without being told. Two measures run
 * through the numbers: PanelGeometry works on a frame that includes 12 transparent pixels on the
 * left and on the right, while the window leaves them out, so a frame of 344 or 716 is a window of
 * 320 or 692, with the same height. A test that turns on animations or the manual clock has to
 * turn them off again, as both are shared by the process.
 */
#include "Composer.h"
#include "DragStrip.h"
#include "FocusPanel.h"
#include "FocusPanelView.h"
#include "GoalCard.h"
#include "MotionDriver.h"
#include "PanelController.h"
#include "PanelFixture.h"
#include "PanelGeometry.h"
#include "PanelMotion.h"
#include "PanelWindowHints.h"
#include "StatusLine.h"
#include "StoreSettings.h"
#include "TaskListArea.h"

#include <QGraphicsEffect>
#include <QLabel>
#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the window system: the constructor's argument decides whether compositing is
// reported, and the ids of the windows that were given the panel hints are kept in order, the
// latest last.
class FakeWindowHints : public PanelWindowHints
{
public:
    explicit FakeWindowHints(bool compositing)
        : compositing(compositing)
    {}
    void applyPanelHints(quintptr windowId) override { applied.append(windowId); }
    void applyAllDesktopsHint(quintptr) override {}
    void raiseWithoutFocus(quintptr) override {}
    bool hasCompositingManager() const override { return compositing; }

    bool compositing;
    QList<quintptr> applied;
};

using OptionalRect = std::optional<QRect>;
using OptionalX = std::optional<int>;

} // namespace

class TestPanelWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs a slot ending in _data first and then calls the slot of the same name once for
    // each row it added.
    void resize_data();
    void resize();
    void windowConfiguration();
    void levelFollowsHardPin();
    void ghostModeIsClickThrough();
    void sizeFollowsLayoutFlags();
    void nowOnlySwitchMoves();
    void nowOnlySwitchKeepsKeysOutOfTheGoal();
    void onlyTheStripMovesTheWindow();
    void edgesResize_data();
    void edgesResize();
    void opaqueWithoutCompositing();
    void maskFollowsTheContent_data();
    void maskFollowsTheContent();
    void hideKeepsThePanel();
};

void TestPanelWindow::resize_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<OptionalRect>("available");
    QTest::addColumn<bool>("listHidden");
    QTest::addColumn<bool>("board");
    QTest::addColumn<OptionalX>("remembered");
    QTest::addColumn<QRect>("expected");
    QTest::addColumn<OptionalX>("rememberedAfter");

    // The right edge is at 0 + 1728. A frame with the board can therefore start at 1728 - 716 =
    // 1012 at most, a compact one at 1728 - 344 = 1384.
    const OptionalRect screen = QRect(0, 25, 1728, 1000);
    const OptionalRect none;
    // The board pushes the panel left only as far as the right edge of the screen requires, and closing it
    // returns the panel to where it was.
    QTest::newRow("board at 1380") << QRect(1380, 100, 344, 500) << screen << false << true << OptionalX()
                                   << QRect(1012, 100, 716, 500) << OptionalX(1380);
    // Closing uses up the remembered edge: 1380 + 344 = 1724 still fits, so the panel goes back
    // exactly and nothing stays remembered.
    QTest::newRow("board closed") << QRect(1012, 100, 716, 500) << screen << false << false << OptionalX(1380)
                                  << QRect(1380, 100, 344, 500) << OptionalX();
    // A compact panel hanging over the right edge at 1400: the board still ends at the edge, and the
    // remembered 1400 is kept inside the screen on the way back.
    QTest::newRow("board at 1400") << QRect(1400, 100, 344, 500) << screen << false << true << OptionalX()
                                   << QRect(1012, 100, 716, 500) << OptionalX(1400);
    // 1400 + 344 = 1744 would pass the edge at 1728, hence 1384.
    QTest::newRow("board closed at 1400") << QRect(1012, 100, 716, 500) << screen << false << false
                                          << OptionalX(1400) << QRect(1384, 100, 344, 500) << OptionalX();
    // Moved while the board was open: the remembered left edge still wins.
    QTest::newRow("moved, board closed") << QRect(300, 100, 716, 500) << screen << false << false
                                         << OptionalX(900) << QRect(900, 100, 344, 500) << OptionalX();
    // With the board already open the frame stays put, and the remembered 1400 must not be
    // replaced by the present 600.
    QTest::newRow("board stays") << QRect(600, 100, 716, 500) << screen << false << true << OptionalX(1400)
                                 << QRect(600, 100, 716, 500) << OptionalX(1400);
    // Hiding the list changes the height alone; the top left corner and the width stay.
    QTest::newRow("now only") << QRect(200, 300, 344, 500) << screen << true << false << OptionalX()
                              << QRect(200, 300, 344, 268) << OptionalX();
    // The board needs the full height even when the list is hidden, so 268 grows to 500. 200 + 716
    // = 916 fits on the screen, yet the left edge is remembered although the panel did not move.
    QTest::newRow("now only with board") << QRect(200, 300, 344, 268) << screen << true << true << OptionalX()
                                         << QRect(200, 300, 716, 500) << OptionalX(200);
    // The left side is clamped too, with no board involved: -80 becomes 0.
    QTest::newRow("left of the screen") << QRect(-80, 100, 344, 500) << screen << false << false
                                        << OptionalX() << QRect(0, 100, 344, 500) << OptionalX();
    // 1400 + 716 = 2116 would be far outside the screen used above, but without a rectangle to
    // stay in the left edge is kept. It is remembered all the same.
    QTest::newRow("no screen, no clamp") << QRect(1400, 100, 344, 500) << none << false << true << OptionalX()
                                         << QRect(1400, 100, 716, 500) << OptionalX(1400);
}

void TestPanelWindow::resize()
{
    QFETCH(QRect, frame);
    QFETCH(OptionalRect, available);
    QFETCH(bool, listHidden);
    QFETCH(bool, board);
    QFETCH(OptionalX, remembered);
    QFETCH(QRect, expected);
    QFETCH(OptionalX, rememberedAfter);
    // The remembered left edge goes in as an argument and comes back in the result, so the caller
    // has to keep it between two changes. That also lets the rows run without a window.
    const PanelGeometry::Resize result =
        PanelGeometry::resize(frame, available, listHidden, board, remembered);
    QCOMPARE(result.frame, expected);
    QCOMPARE(result.compactOriginX, rememberedAfter);
}

void TestPanelWindow::windowConfiguration()
{
    PanelFixture fixture;
    // Built directly and not through showPanel(), so that the checks before showAndPin() see a
    // panel that has not been shown.
    PanelController controller(
        &fixture.store(), [] {}, [] {});
    FocusPanel *panel = controller.panel();
    QCOMPARE(panel->windowTitle(), u"Kestrane"_s);
    // A widget has no window handle until its native window is created, so the controller has to
    // create it while the panel is still hidden.
    const Qt::WindowFlags flags = panel->windowHandle()->flags();
    QVERIFY(flags.testFlag(Qt::Tool));
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(panel->testAttribute(Qt::WA_TranslucentBackground));
    // The frame's sizes less its transparent sides, 12 pixels on the left and the right.
    QCOMPARE(panel->minimumSize(), QSize(320, 250));
    // With the 24 pixels added back, 320 stands for a frame of 344 and 736 for one of 760. The
    // heights need no such sum.
    QCOMPARE(panel->maximumSize(), QSize(736, 760));
    QCOMPARE(panel->size(), QSize(320, 500));
    // Built but not shown; the content is the whole window.
    QVERIFY(!panel->isVisible());
    controller.showAndPin();
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    QCOMPARE(controller.view()->geometry(), QRect(0, 0, 320, 500));
}

void TestPanelWindow::levelFollowsHardPin()
{
    PanelFixture fixture;
    PanelController controller(
        &fixture.store(), [] {}, [] {});
    // Also while hidden.
    for (bool pinned : {false, true, false}) {
        fixture->settings().setIsHardPinned(pinned);
        QCOMPARE(controller.windowLevel(),
                 pinned ? PanelController::WindowLevel::screenSaver : PanelController::WindowLevel::floating);
        // The flag is set at both levels, so it cannot tell them apart; windowLevel() has to be
        // asked for that.
        QVERIFY(controller.panel()->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    }
    controller.showAndPin();
    // The loop ended with false, so this is a real change, now on a shown panel.
    fixture->settings().setIsHardPinned(true);
    QCOMPARE(controller.windowLevel(), PanelController::WindowLevel::screenSaver);
}

void TestPanelWindow::ghostModeIsClickThrough()
{
    PanelFixture fixture;
    const auto controller = fixture.showPanel();

    fixture->settings().setIsGhostMode(true);
    QVERIFY(controller->isClickThrough());
    // Neither hidden nor recreated: the flag changes on the live window.
    QVERIFY(controller->panel()->isVisible());
    QVERIFY(controller->panel()->windowHandle()->isVisible());

    // Showing the panel is a way out of ghost mode: the setting itself is cleared, not just the
    // state of the window.
    controller->showAndPin();
    QVERIFY(!fixture->settings().isGhostMode());
    QVERIFY(!controller->isClickThrough());
}

void TestPanelWindow::sizeFollowsLayoutFlags()
{
    PanelFixture fixture;
    PanelController controller(
        &fixture.store(), [] {}, [] {});
    FocusPanel *panel = controller.panel();
    controller.showAndPin();
    // Every change of height below has to keep this top edge, so the panel grows and shrinks at
    // the bottom.
    const int top = panel->geometry().top();

    fixture->settings().setIsTodoListHidden(true);
    QCOMPARE(panel->size(), QSize(320, 268));
    QCOMPARE(panel->geometry().top(), top);
    // The minimum of 360 that applies with the full height would not fit into 268 pixels, so it
    // has to go in this mode.
    QCOMPARE(controller.view()->minimumHeight(), 0);

    fixture->settings().setIsQuadrantBoardVisible(true);
    QCOMPARE(panel->size(), QSize(692, 500));
    QCOMPARE(panel->geometry().top(), top);
    QCOMPARE(controller.view()->width(), 692);
    QCOMPARE(controller.view()->minimumHeight(), 360);
    QVERIFY(!controller.view()->boardColumn()->isHidden());

    // The board closes while the list is still hidden, so the panel passes through the low
    // NOW-only size before the next line brings back the full height.
    fixture->settings().setIsQuadrantBoardVisible(false);
    fixture->settings().setIsTodoListHidden(false);
    QCOMPARE(panel->size(), QSize(320, 500));
    QVERIFY(controller.view()->boardColumn()->isHidden());

    // A drag that opens the board only for its duration widens and narrows the panel the same way.
    const int left = panel->x();
    fixture->settings().setIsQuadrantDropActive(true);
    QCOMPARE(panel->width(), 692);
    fixture->settings().setIsQuadrantDropActive(false);
    QCOMPARE(panel->width(), 320);
    QCOMPARE(panel->x(), left);

    // Near the screen's right edge the frame, transparent sides and all, ends at the edge with the board;
    // the window is 12 pixels inside it. The frame's remembered left edge brings the window back.
    const QRect available = panel->screen()->availableGeometry();
    // QRect::right() would give one pixel less, x + width - 1, so the end is added up here.
    const int end = available.x() + available.width();
    // With the end at 1728 the window moves to 1328 and its frame to 1316. Opening the board puts
    // the frame at 1012 and the window at 1024; closing it takes the window back to 1328.
    panel->move(end - 400, panel->y());
    fixture->settings().setIsQuadrantBoardVisible(true);
    QCOMPARE(panel->geometry(), QRect(end - 716 + 12, top, 692, 500));
    // The remembered edge is the frame's, 12 pixels left of the window's.
    QCOMPARE(controller.compactOriginX(), end - 400 - 12);
    fixture->settings().setIsQuadrantBoardVisible(false);
    QCOMPARE(panel->geometry(), QRect(end - 400, top, 320, 500));
}

void TestPanelWindow::nowOnlySwitchMoves()
{
    PanelFixture fixture(u"write the report\nbook the room"_s);
    fixture->flashStatus(u"saved"_s);
    const auto controller = fixture.showPanel();
    FocusPanelView *view = controller->view();
    StatusLine *status = view->statusLine();
    QCoreApplication::processEvents();
    // The resting place with the list shown, read before animations are turned on, so no motion
    // can be under way.
    const int bottom = status->y();

    PanelMotion::setAnimationsEnabled(true);
    MotionDriver *driver = MotionDriver::instance();
    // From here time passes for the animations through advance() alone, which makes 48 ms the same
    // point of the travel in every run.
    driver->setManualClock(true);
    // Counts the labels that are direct children of the main pane. The switch puts two there while
    // it runs and has to remove them at its end. Any other label placed directly in the pane would
    // be counted as well and upset the checks.
    auto pictures = [view] {
        return view->mainPane()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    };

    // Into the NOW-only mode: the store changes at once, only the drawing follows.
    PanelMotion::spring(0.2).perform([&] { fixture->settings().setIsTodoListHidden(true); });
    QVERIFY(fixture->settings().isTodoListHidden());
    QVERIFY(view->composer()->isHidden());
    QCOMPARE(pictures().size(), 2);
    QCoreApplication::processEvents();
    driver->advance(48);
    // Read in the middle of the motion: it has to lie strictly between the two resting places,
    // which proves that the line travels and does not jump.
    const int travelling = status->y();
    driver->advance(1000);
    QCoreApplication::processEvents();
    // processEvents() does not by itself delete what deleteLater() has marked when no event loop
    // is running, so the deletion is forced here. Otherwise finished pictures could still be
    // counted below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const int top = status->y();
    QVERIFY2(top < bottom, qPrintable(u"%1 -> %2"_s.arg(bottom).arg(top)));
    QVERIFY2(travelling > top && travelling < bottom, qPrintable(QString::number(travelling)));
    QVERIFY(pictures().isEmpty());

    // Back: the composer and the list fade in, the status line travels down again.
    PanelMotion::spring(0.2).perform([&] { fixture->settings().setIsTodoListHidden(false); });
    QVERIFY(view->composer()->isVisible());
    // The effects exist for the length of the fade and have to be gone after it, as the checks
    // after the second advance() show.
    QVERIFY(view->composer()->graphicsEffect());
    QVERIFY(view->taskList()->graphicsEffect());
    QCoreApplication::processEvents();
    driver->advance(48);
    QVERIFY(status->y() > top && status->y() < bottom);
    driver->advance(1000);
    QCoreApplication::processEvents();
    QCOMPARE(status->y(), bottom);
    QVERIFY(!view->composer()->graphicsEffect());
    QVERIFY(!view->taskList()->graphicsEffect());

    // Not animated when the change came without motion, as a request for the composer does.
    fixture->settings().setIsTodoListHidden(true);
    // Animations are still enabled here; what is absent is the perform() around the change, and
    // without it no picture may appear.
    QVERIFY(pictures().isEmpty());
    fixture->requestTodoInput();
    QVERIFY(!view->composer()->graphicsEffect());

    driver->setManualClock(false);
    PanelMotion::setAnimationsEnabled(false);
}

void TestPanelWindow::nowOnlySwitchKeepsKeysOutOfTheGoal()
{
    PanelFixture fixture;
    fixture->settings().setMediumGoal(u"ship it"_s);
    const auto controller = fixture.showPanel();
    FocusPanelView *view = controller->view();
    // The composer holds the keyboard first. Qt passes the focus on when a focused widget is
    // hidden, and the goal must not be the one to receive it.
    view->setInputFocused(true);
    QVERIFY(view->isInputFocused());

    // Keys typed after the switch and after the way back go wherever the keyboard went; never into the goal.
    for (const bool hidden : {true, false}) {
        fixture->settings().setIsTodoListHidden(hidden);
        QCoreApplication::processEvents();
        QWidget *focus = controller->panel()->focusWidget();
        QVERIFY(focus);
        QWidget *goal = view->goalCard();
        // Rules out both the card and anything inside it. The class name is printed on failure to
        // show where the focus went.
        QVERIFY2(focus != goal && !goal->isAncestorOf(focus), focus->metaObject()->className());
        QTest::keyClicks(focus, hidden ? u"abc"_s : u"xyz"_s);
        QCOMPARE(fixture->settings().mediumGoal(), u"ship it"_s);
    }
    // Back in the composer once the list is shown again.
    QVERIFY(view->isInputFocused());
    // Just the keys from the second round; the abc typed while the list was hidden must not turn
    // up in the draft.
    QCOMPARE(view->draft(), u"xyz"_s);
}

void TestPanelWindow::onlyTheStripMovesTheWindow()
{
    PanelFixture fixture;
    const auto controller = fixture.showPanel();
    FocusPanel *panel = controller->panel();
    const QPoint start = panel->pos();

    // The background of the main pane beside the header does not move the window.
    QWidget *pane = controller->view()->mainPane();
    // A drag of (32, 30), long enough to move the window if the pane passed it on.
    QTest::mousePress(pane, Qt::LeftButton, {}, QPoint(8, 60));
    QTest::mouseMove(pane, QPoint(40, 90));
    QTest::mouseRelease(pane, Qt::LeftButton, {}, QPoint(40, 90));
    QCOMPARE(panel->pos(), start);

    DragStrip *strip = controller->view()->dragStrip();
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(10, 7));
    QTest::mouseMove(strip, QPoint(40, 37));
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(40, 37));
    // The distance is that from press to move: (40, 37) - (10, 7) = (30, 30).
    QCOMPARE(panel->pos(), start + QPoint(30, 30));
}

void TestPanelWindow::edgesResize_data()
{
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<Qt::Edges>("edges");
    // Off the band the cursor is the widget's own.
    QTest::addColumn<Qt::CursorShape>("cursor");
    // The compact panel's window is 320 x 500.
    QTest::newRow("content") << QPoint(160, 250) << Qt::Edges() << Qt::ArrowCursor;
    // Six pixels in is already off the band at the left, whereas 315 below, 320 - 315 = 5 from the
    // right side, is still on it.
    QTest::newRow("inside the band") << QPoint(6, 250) << Qt::Edges() << Qt::ArrowCursor;
    // The top is not a resize edge, as the strip there moves the window. For the same reason (0,
    // 2) gives the left edge alone and no corner.
    QTest::newRow("drag strip") << QPoint(160, 4) << Qt::Edges() << Qt::ArrowCursor;
    QTest::newRow("left edge") << QPoint(1, 250) << Qt::Edges(Qt::LeftEdge) << Qt::SizeHorCursor;
    QTest::newRow("right edge") << QPoint(315, 250) << Qt::Edges(Qt::RightEdge) << Qt::SizeHorCursor;
    QTest::newRow("left edge at the top") << QPoint(0, 2) << Qt::Edges(Qt::LeftEdge) << Qt::SizeHorCursor;
    QTest::newRow("bottom edge") << QPoint(160, 497) << Qt::Edges(Qt::BottomEdge) << Qt::SizeVerCursor;
    QTest::newRow("bottom right corner")
        << QPoint(318, 498) << (Qt::RightEdge | Qt::BottomEdge) << Qt::SizeFDiagCursor;
    // Corners reach further along an edge than the band is wide: 486 is 14 pixels above the bottom
    // and off the band there, but on the right edge it already counts as the corner.
    QTest::newRow("right edge near the corner")
        << QPoint(316, 486) << (Qt::RightEdge | Qt::BottomEdge) << Qt::SizeFDiagCursor;
    // The same along the bottom: 10 is off the left band, yet near enough to the corner to add the
    // left edge.
    QTest::newRow("bottom edge near the corner")
        << QPoint(10, 496) << (Qt::LeftEdge | Qt::BottomEdge) << Qt::SizeBDiagCursor;
}

void TestPanelWindow::edgesResize()
{
    QFETCH(QPoint, position);
    QFETCH(Qt::Edges, edges);
    QFETCH(Qt::CursorShape, cursor);
    PanelFixture fixture;
    const auto controller = fixture.showPanel();
    FocusPanel *panel = controller->panel();
    QCOMPARE(panel->resizeEdgesAt(position), edges);

    // The cursor shows the band over whichever of the content's widgets lies there, and goes back off it.
    QWidget *under = panel->childAt(position);
    QVERIFY(under);
    // The move is sent to the child in its own coordinates, as a real one would be, so the panel
    // has to notice moves that its children receive.
    QTest::mouseMove(under, under->mapFrom(panel, position));
    // The cursor column counts in the rows with an edge. In the others the shape is compared with
    // that of the widget under the pointer.
    QCOMPARE(panel->windowHandle()->cursor().shape(), edges ? cursor : under->cursor().shape());
    const QPoint inside(160, 250);
    QTest::mouseMove(panel, inside);
    QCOMPARE(panel->windowHandle()->cursor().shape(), panel->childAt(inside)->cursor().shape());
}

void TestPanelWindow::opaqueWithoutCompositing()
{
    PanelFixture fixture;
    // Declared before the controller, which is given its address, so that it is destroyed after
    // it.
    FakeWindowHints hints(false);
    PanelController controller(
        &fixture.store(), [] {}, [] {}, &hints);
    FocusPanel *panel = controller.panel();
    QVERIFY(!panel->usesCompositing());
    QVERIFY(!panel->testAttribute(Qt::WA_TranslucentBackground));
    // The mask is the content's rounded shape: the middle and the sides are in, the corners are out.
    const QRegion mask = panel->mask();
    // The mask is already in place before the panel is first shown.
    QVERIFY(mask.contains(QPoint(160, 250)));
    QVERIFY(mask.contains(QPoint(0, 250)));
    QVERIFY(!mask.contains(QPoint(1, 1)));
    QVERIFY(!mask.contains(QPoint(318, 498)));

    controller.showAndPin();
    QVERIFY(!hints.applied.isEmpty());
    // The id is compared with the panel's present one, because hints given to an earlier native
    // window would not count for this one.
    QCOMPARE(hints.applied.constLast(), panel->winId());

    FakeWindowHints compositing(true);
    PanelController translucent(
        &fixture.store(), [] {}, [] {}, &compositing);
    QVERIFY(translucent.panel()->usesCompositing());
    // An empty region from mask() means that no mask is set; with compositing the translucent
    // background does the rounding.
    QVERIFY(translucent.panel()->mask().isEmpty());
}

void TestPanelWindow::maskFollowsTheContent_data()
{
    QTest::addColumn<bool>("listHidden");
    QTest::addColumn<bool>("board");
    QTest::addColumn<bool>("dropActive");
    // A default QSize is invalid, which the test takes as no resizing by the user.
    QTest::addColumn<QSize>("userSize");

    QTest::newRow("board opened") << false << true << false << QSize();
    // The flags are those of a plain compact panel; the opening comes from the test, which does it
    // for every row.
    QTest::newRow("board opened and closed") << false << false << false << QSize();
    QTest::newRow("NOW only") << true << false << false << QSize();
    QTest::newRow("NOW only with the board") << true << true << false << QSize();
    QTest::newRow("a drag over the board") << false << false << true << QSize();
    // Lies between the smallest and the largest size of the panel, so resize() does not alter it.
    QTest::newRow("resized by the user") << false << false << false << QSize(420, 640);
}

void TestPanelWindow::maskFollowsTheContent()
{
    QFETCH(bool, listHidden);
    QFETCH(bool, board);
    QFETCH(bool, dropActive);
    QFETCH(QSize, userSize);

    PanelFixture fixture;
    FakeWindowHints hints(false);
    PanelController controller(
        &fixture.store(), [] {}, [] {}, &hints);
    FocusPanel *panel = controller.panel();
    controller.showAndPin();
    QVERIFY(QTest::qWaitForWindowExposed(panel));

    // Every case passes through the open board first, so a mask left one size behind would show.
    fixture->settings().setIsQuadrantBoardVisible(true);
    // Lets the panel settle at the wide size and take its mask before the next change; without
    // this the changes could run together.
    QCoreApplication::processEvents();
    fixture->settings().setIsQuadrantBoardVisible(board);
    fixture->settings().setIsTodoListHidden(listHidden);
    fixture->settings().setIsQuadrantDropActive(dropActive);
    if (userSize.isValid())
        panel->resize(userSize);
    QCoreApplication::processEvents();

    const QRect content = controller.view()->geometry();
    QCOMPARE(content, panel->contentRect());
    const QRegion mask = panel->mask();
    QCOMPARE(mask.boundingRect(), content);
    // Rounded: the content's corners are cut, the middle of each edge is in.
    for (const QPoint &corner :
         {content.topLeft(), content.topRight(), content.bottomLeft(), content.bottomRight()})
        QVERIFY2(!mask.contains(corner), qPrintable(u"corner %1,%2"_s.arg(corner.x()).arg(corner.y())));
    // Points one pixel inside the edge are tested. As right() and bottom() name the last pixel of
    // the rectangle, the two checks below subtract one.
    QVERIFY(mask.contains(QPoint(content.center().x(), content.top() + 1)));
    QVERIFY(mask.contains(QPoint(content.left() + 1, content.center().y())));
    QVERIFY(mask.contains(QPoint(content.right() - 1, content.center().y())));
    QVERIFY(mask.contains(QPoint(content.center().x(), content.bottom() - 1)));
}

void TestPanelWindow::hideKeepsThePanel()
{
    PanelFixture fixture;
    const auto controller = fixture.showPanel();
    FocusPanel *panel = controller->panel();
    controller->hide();
    QVERIFY(!panel->isVisible());
    controller->showAndPin();
    // Hiding must not destroy the panel, so a pointer taken earlier still points to the one that
    // is shown again.
    QCOMPARE(controller->panel(), panel);
    QVERIFY(panel->isVisible());
}

QTEST_MAIN(TestPanelWindow)
#include "TestPanelWindow.moc"
