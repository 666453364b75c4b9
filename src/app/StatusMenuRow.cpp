#include "StatusMenuRow.h"

#include "FocusStore.h"
#include "PomodoroCountdown.h"
#include "ShownText.h"
#include "StoreSettings.h"
#include "TaskListState.h"

#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace {

// Long titles are cut by user-perceived characters, so an emoji or a combining mark is never split.
// Only the beginning is looked at: counting the characters of a megabyte title would take as long as
// showing it.
QString cutTitle(const QString &title)
{
    // Set when the window holds less than the title, in which case a low count below does not
    // prove that the title is short.
    bool windowIsCut = false;
    const QString window = ShownText::forLines(title, 1, &windowIsCut);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, window);
    qsizetype count = 0;
    qsizetype cutAt = -1;
    // Counting stops at 25 characters, enough to tell whether to cut, while the cut position is
    // noted after the 21st. A title of 24 characters is shown whole; one of 25 becomes its first
    // 21 plus three dots, again 24. An empty title has no boundary and comes back unchanged.
    while (count < 25 && finder.toNextBoundary() != -1) {
        ++count;
        if (count == 21)
            cutAt = finder.position();
    }
    if (count < 25 && !windowIsCut)
        return title;
    // With no 21st boundary the window itself ended early, so all of it is kept and the dots mark
    // the missing rest.
    return (cutAt < 0 ? window : title.left(cutAt)) + u"..."_s;
}

StatusMenuRow item(const QString &title, StatusMenuRow::Action action)
{
    return {false, title, true, action};
}

StatusMenuRow label(const QString &title)
{
    return {false, title, false, StatusMenuRow::Action::none};
}

StatusMenuRow separator()
{
    return {true, QString(), false, StatusMenuRow::Action::none};
}

} // namespace

QList<StatusMenuRow> StatusMenuRow::rows(const FocusStore &store, bool hotKeysNeedX11Window)
{
    const auto task = store.taskList().activeTask();
    const bool ghost = store.settings().isGhostMode();
    const bool inBreak = store.countdown().timerPhase() == PomodoroPhase::shortBreak;

    return {
        label(u"NOW: "_s + (task ? cutTitle(task->title) : u"ピン留め中のタスクなし"_s)),
        label(u"今日 "_s + QString::number(store.taskList().completedTodayCount()) + u" 完了 · 未完了 "_s +
              QString::number(store.taskList().openTaskCount())),
        separator(),
        item(u"パネルを表示"_s, Action::showPanel),
        item(u"新規TODOを追加"_s, Action::newTodo),
        item(u"AIチャット"_s, Action::showAIChat),
        item(u"設定..."_s, Action::showSettings),
        item(u"パネルを隠す"_s, Action::hidePanel),
        item(store.settings().isHardPinned() ? u"最前面固定: オン"_s : u"最前面固定: オフ"_s,
             Action::toggleHardPin),
        item(store.settings().isTodoListHidden() ? u"TODOリストを表示"_s : u"NOWだけ表示"_s,
             Action::toggleTodoList),
        ghost ? item(u"ゴースト解除（パネル表示）"_s, Action::exitGhost)
              : item(u"ゴーストモード"_s, Action::ghostMode),
        separator(),
        inBreak ? item(u"休憩をスキップ → 作業へ"_s, Action::skipBreak)
                : item(u"休憩タイマーをセット"_s, Action::startBreak),
        item(store.countdown().isTimerRunning() ? u"タイマー一時停止"_s : u"ポモドーロを開始"_s,
             Action::toggleTimer),
        item(u"ポモドーロをリセット"_s, Action::stopTimer),
        separator(),
        label(hotKeysNeedX11Window ? u"ショートカット: Ctrl+Alt+Super P / T / H（X11 ウィンドウ上でのみ）"_s
                                   : u"ショートカット: Ctrl+Alt+Super P / T / H"_s),
        separator(),
        item(u"終了"_s, Action::quit),
    };
}
