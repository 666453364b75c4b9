/*
 * Builds the application's main menu with callbacks of the test and checks its entries, their
 * shortcuts, when they are enabled and what they run. The bindings are shared between menus, so a
 * menu made later also changes what the entries of an earlier one do. Whether undo and redo are
 * enabled comes from questions that are asked again on MenuActions::revalidate(), which the last
 * test connects to the store's change signal.
 */
#include "AppMenu.h"
#include "FocusStore.h"
#include "MenuActions.h"
#include "StoreFakes.h"
#include "TaskListState.h"
#include "TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Entry
{
    QString title;
    QKeySequence shortcut;
    bool separator;
};

QList<Entry> entriesOf(const QMenu *menu)
{
    QList<Entry> entries;
    const auto actions = menu->actions();
    for (const QAction *action : actions)
        entries.append({action->text(), action->shortcut(), action->isSeparator()});
    return entries;
}

// Submenu 0 is the application menu and 1 is the edit menu. Separators count as rows, so the quit
// entry, after the separator at row 4, is row 5.
QAction *entry(QMenu *mainMenu, int submenu, int row)
{
    return mainMenu->actions().at(submenu)->menu()->actions().at(row);
}

} // namespace

class TestAppMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void structure_data();
    void structure();
    void enableRules();
    void rebinding();
    void undoShortcutOnAShownWindow();

private:
    TestEnvironment m_environment;
};

// In the expected entries "-" stands for a separator, and an empty shortcut text stands for no
// shortcut.
void TestAppMenu::structure_data()
{
    QTest::addColumn<int>("submenu");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("shortcuts");

    QTest::newRow("application")
        << 0 << QString()
        << QStringList{u"Kestrane を表示"_s, u"Kestrane を隠す"_s, u"設定..."_s, u"AIチャット"_s, u"-"_s,
                       u"Kestrane を終了"_s}
        << QStringList{u"Ctrl+Alt+Meta+P"_s, u"Ctrl+Alt+Meta+H"_s, u"Ctrl+,"_s, QString(), QString(),
                       u"Ctrl+Q"_s};
    QTest::newRow("edit") << 1 << u"編集"_s << QStringList{u"取り消す"_s, u"やり直す"_s}
                          << QStringList{u"Ctrl+Z"_s, u"Ctrl+Y"_s};
}

void TestAppMenu::structure()
{
    QFETCH(int, submenu);
    QFETCH(QString, title);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, shortcuts);

    std::unique_ptr<QMenu> menu(AppMenu::make({}, {}, {}, {}, {}, {}, {}, {}, {}));
    QCOMPARE(menu->actions().size(), 2);
    const QMenu *sub = menu->actions().at(submenu)->menu();
    QVERIFY(sub);
    QCOMPARE(sub->title(), title);

    const QList<Entry> actual = entriesOf(sub);
    // Compared before the loop, which uses the same index for the actual and the expected lists.
    QCOMPARE(actual.size(), entries.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        QCOMPARE(actual[i].separator ? u"-"_s : actual[i].title, entries[i]);
        // The portable form keeps the expected texts independent of the platform and the language.
        QCOMPARE(actual[i].shortcut, QKeySequence::fromString(shortcuts[i], QKeySequence::PortableText));
    }
}

void TestAppMenu::enableRules()
{
    // The two answers start out opposite and are swapped later, so mixing up the undo and redo
    // questions would fail the test.
    bool undoable = false;
    bool redoable = true;
    int undos = 0;
    std::unique_ptr<QMenu> menu(AppMenu::make(
        {}, {}, {}, {}, [&] { ++undos; }, {}, [&] { return undoable; }, [&] { return redoable; }, {}));
    QAction *undo = entry(menu.get(), 1, 0);
    QAction *redo = entry(menu.get(), 1, 1);
    QVERIFY(!undo->isEnabled());
    QVERIFY(redo->isEnabled());
    QVERIFY(entry(menu.get(), 0, 0)->isEnabled());

    undoable = true;
    redoable = false;
    // The menu does not notice that an answer has changed. The questions are asked again here.
    MenuActions::shared().revalidate();
    QVERIFY(undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    undo->trigger();
    QCOMPARE(undos, 1);

    // An unset question leaves its entry disabled; an unset action does nothing.
    std::unique_ptr<QMenu> bare(AppMenu::make({}, {}, {}, {}, {}, {}, {}, {}, {}));
    QVERIFY(!entry(bare.get(), 1, 0)->isEnabled());
    QVERIFY(!entry(bare.get(), 1, 1)->isEnabled());
    entry(bare.get(), 0, 0)->trigger();
}

// Making the second menu replaces the callback for both, so triggering the first menu's entry also
// runs the new one and "old" is not recorded.
void TestAppMenu::rebinding()
{
    QStringList calls;
    std::unique_ptr<QMenu> first(AppMenu::make([&] { calls << u"old"_s; }, {}, {}, {}, {}, {}, {}, {}, {}));
    std::unique_ptr<QMenu> second(AppMenu::make([&] { calls << u"new"_s; }, {}, {}, {}, {}, {}, {}, {}, {}));
    entry(first.get(), 0, 0)->trigger();
    entry(second.get(), 0, 0)->trigger();
    QCOMPARE(calls, (QStringList{u"new"_s, u"new"_s}));
}

void TestAppMenu::undoShortcutOnAShownWindow()
{
    FocusStore store(StoreFakes::shared().servicesOnSystemClock(),
                     {.persistent = false, .watchInbox = false});
    std::unique_ptr<QMenu> menu(AppMenu::make(
        {}, {}, {}, {}, [&] { store.taskList().undo(); }, [&] { store.taskList().redo(); },
        [&] { return store.taskList().canUndo(); }, [&] { return store.taskList().canRedo(); }, {}));
    AppMenu::install(menu.get());
    // With this connection, adding a task enables undo without an explicit call to revalidate().
    connect(&store, &FocusStore::storeChanged, &MenuActions::shared(), &MenuActions::revalidate);
    QAction *undo = entry(menu.get(), 1, 0);
    QAction *redo = entry(menu.get(), 1, 1);

    // A window shown after the menu was installed carries the shortcuts too.
    QWidget window;
    window.show();
    window.activateWindow();
    // Shortcuts are delivered to the active window, so the key presses below have to wait for the
    // activation.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.actions().contains(undo));
    QVERIFY(!undo->isEnabled());

    store.addTask(u"Write the report"_s);
    QVERIFY(undo->isEnabled());
    QVERIFY(!redo->isEnabled());

    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(store.taskList().tasks().isEmpty());
    QCOMPARE(store.sortStatus(), u"TODOを追加を元に戻しました"_s);
    // The added task was the one step to undo, so undo is disabled again and redo takes over.
    QVERIFY(!undo->isEnabled());
    QVERIFY(redo->isEnabled());

    QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(store.taskList().tasks().size(), 1);
}

// Supplies main() with a QApplication, which the menus and the window need.
QTEST_MAIN(TestAppMenu)
#include "TestAppMenu.moc"
