/*
 * Each test builds its own PanelFixture, puts tasks and settings into its store, shows the panel
 * and hands the widget to save(), which renders it, writes the PNG and compares it with the
 * reference of the same name. The light and the dark picture share renderList() and differ in the
 * theme set around it. initTestCase() has to make the output directory before the first picture is
 * written.
 */
#include "FocusPanel.h"
#include "FocusPanelView.h"
#include "PanelController.h"
#include "PanelFixture.h"
#include "PanelTheme.h"
#include "PomodoroCountdown.h"
#include "RenderReference.h"
#include "RowIconButton.h"
#include "StoreSettings.h"
#include "TaskListArea.h"
#include "TaskListState.h"
#include "TaskRow.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Renders the panel with a realistic store into PNG files under the build directory, for a person to look
// at; the checks make sure the pictures show what they are named after and still look like the committed
// references.
class TestPanelRender : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void realisticList();
    void darkList();
    void nowOnly();
    void emptyList();

private:
    static TaskList realisticTasks(const QDateTime &now);
    void renderList(PanelFixture &fixture, const QString &name);
    void save(QWidget *widget, const QString &name);
    QString m_directory;
};

void TestPanelRender::initTestCase()
{
    // QStringLiteral takes a literal at compile time, so the build has to define
    // KESTRANE_RENDER_DIR as one.
    m_directory = QStringLiteral(KESTRANE_RENDER_DIR);
    QVERIFY(QDir().mkpath(m_directory));
}

TaskList TestPanelRender::realisticTasks(const QDateTime &now)
{
    // The time given is an hour before now, so the completion times set below, 10 and 30 minutes
    // ago, come after it.
    auto make = [&now](const QString &title) {
        return TaskItem::make(title, now.addSecs(-3600));
    };
    TaskList tasks;
    TaskItem notes = make(u"リリースノートの下書きを書く"_s);
    notes.isExpanded = true;
    tasks.append(notes);
    TaskItem changes = TaskItem::makeSubtask(notes, u"変更点を洗い出す"_s, now);
    changes.isDone = true;
    changes.completedAt = now.addSecs(-600);
    tasks.append(changes);
    tasks.append(TaskItem::makeSubtask(notes, u"スクリーンショットを撮る"_s, now));
    tasks.append(TaskItem::makeSubtask(notes, u"英語版を用意する"_s, now));
    tasks.append(make(u"デザインレビューのフィードバックに返信する"_s));
    tasks.append(make(u"Write the quarterly report for the board and share it with the whole team"_s));
    TaskItem dentist = make(u"歯医者の予約を取る"_s);
    tasks.append(dentist);
    tasks.append(TaskItem::makeSubtask(dentist, u"空いている日を確認"_s, now));
    tasks.append(TaskItem::makeSubtask(dentist, u"電話する"_s, now));
    // Qt can read an ampersand as a mnemonic and angle brackets as markup, so the picture shows
    // how a row draws them.
    tasks.append(make(u"経費精算 & 領収書の整理 <月末>"_s));
    TaskItem done = make(u"朝会の議事録を共有"_s);
    done.isDone = true;
    done.completedAt = now.addSecs(-1800);
    tasks.append(done);
    TaskItem later = make(u"新しいキーボードを調べる"_s);
    later.isDeferred = true;
    tasks.append(later);
    return tasks;
}

void TestPanelRender::save(QWidget *widget, const QString &name)
{
    const QImage image = PanelFixture::renderFrame(widget);
    QVERIFY(!image.isNull());
    // Written before the comparison, so a picture that differs is still there to look at.
    QVERIFY(image.save(m_directory + u'/' + name));
    const QString problem = RenderReference::compare(image, name);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestPanelRender::realisticList()
{
    PanelFixture fixture;
    renderList(fixture, u"panel-light.png"_s);
}

void TestPanelRender::darkList()
{
    PanelFixture fixture;
    PanelTheme::setAppearance(PanelTheme::Appearance::dark);
    renderList(fixture, u"panel-dark.png"_s);
    // The theme is global to the process and outlives the fixture. A failed check in renderList()
    // returns from that method alone, so this line still runs.
    PanelTheme::setAppearance(PanelTheme::Appearance::light);
}

void TestPanelRender::renderList(PanelFixture &fixture, const QString &name)
{
    fixture->taskList().setTasks(realisticTasks(fixture.clock.now()));
    fixture->settings().setMediumGoal(u"Kestrane 1.0 を今月中にリリースする"_s);
    fixture->countdown().startPomodoro();
    // 18 * 60 + 42 is 1122 seconds, set after the start so that the start cannot overwrite it.
    fixture->countdown().setRemainingSeconds(18 * 60 + 42);
    fixture->flashStatus(u"優先順に整列しました"_s);
    const auto controller = fixture.showPanel();

    // The pointer over the second subtask shows its hover actions.
    const TaskList visible = fixture->taskList().visibleTasks();
    // Index 0 is the expanded parent, 1 its finished subtask and 2 the one meant here, so this
    // line depends on the order in realisticTasks().
    TaskRow *hovered = controller->view()->taskList()->row(visible.at(2).id);
    QVERIFY(hovered);
    hovered->setHovering(true);
    QCoreApplication::processEvents();
    QVERIFY(!hovered->renameButton()->isHidden());
    save(controller->panel(), name);
    fixture->countdown().pauseTimer();
}

void TestPanelRender::nowOnly()
{
    PanelFixture fixture;
    fixture->taskList().setTasks(realisticTasks(fixture.clock.now()));
    fixture->settings().setMediumGoal(u"Kestrane 1.0 を今月中にリリースする"_s);
    fixture->settings().setIsTodoListHidden(true);
    const auto controller = fixture.showPanel();
    QCOMPARE(controller->panel()->height(), 268);
    save(controller->panel(), u"panel-now-only.png"_s);
}

void TestPanelRender::emptyList()
{
    PanelFixture fixture;
    const auto controller = fixture.showPanel();
    save(controller->panel(), u"panel-empty.png"_s);
}

QTEST_MAIN(TestPanelRender)
#include "TestPanelRender.moc"
