/*
 * Checks the inbox and completed sections of the panel through a real FocusPanelView built on a
 * fixture store. The static InboxRow helpers for source text, colour and links are tested on their
 * own with data tables. The section tests put items or tasks into the store, look at what the
 * widgets show, then click a button or trigger a menu entry and read the result back from the
 * store and the widgets. The fixture owns the store behind the view, so init() creates it first
 * and cleanup() destroys it last.
 */
#include "CompletedRow.h"
#include "CompletedSection.h"
#include "ContentButton.h"
#include "DataRows.h"
#include "FocusPanelView.h"
#include "InboxQueue.h"
#include "InboxRow.h"
#include "InboxSection.h"
#include "LineLimitedLabel.h"
#include "PanelFixture.h"
#include "PanelTheme.h"
#include "QuadrantBoardCell.h"
#include "QuadrantBoardView.h"
#include "RowIconButton.h"
#include "StoreSettings.h"
#include "SymbolButton.h"
#include "TaskFixture.h"
#include "TaskListArea.h"
#include "TaskListState.h"
#include "TextButton.h"

#include <QMenu>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Flattens a menu into one string so that order, separators and enabled state are compared
// together: a separator becomes "-" and a disabled entry is put in brackets, as in "Add, [Open],
// -, Delete".
QString describeMenu(const QMenu *menu)
{
    QStringList entries;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator())
            entries.append(u"-"_s);
        else
            entries.append(action->isEnabled() ? action->text() : u'[' + action->text() + u']');
    }
    return entries.join(u", "_s);
}

InboxItem inboxItem(const QString &id, const QString &text, const QString &source = QString(),
                    const QString &url = QString())
{
    InboxItem item;
    item.id = id;
    item.text = text;
    item.source = source;
    // Without a link the item keeps its default, empty QUrl, the case in which the context menu
    // has no open entry at all.
    if (!url.isEmpty())
        item.url = QUrl(url);
    // A fixed local time, so nothing depends on when the tests run.
    item.receivedAt = QDateTime(QDate(2024, 5, 10), QTime(9, 41));
    return item;
}

} // namespace

class TestInboxAndCompleted : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void sourceText_data();
    void sourceText();
    void sourceColor_data();
    void sourceColor();
    void openableURL_data();
    void openableURL();
    void urlToOpen_data();
    void urlToOpen();
    void inboxSection();
    void inboxRowButtonsAndMenu();
    void inboxActions_data();
    void inboxActions();
    void completedSection_data();
    void completedSection();
    void completedActions();

private:
    QStringList inboxTexts() const;
    QStringList completedTitles() const;

    // Declared before the view, so that even without cleanup() the view would be destroyed first.
    std::unique_ptr<PanelFixture> m_fixture;
    std::unique_ptr<FocusPanelView> m_view;
};

void TestInboxAndCompleted::init()
{
    m_fixture = std::make_unique<PanelFixture>();
    m_view = m_fixture->showView();
}

// The view works on the fixture's store and has to go before it.
void TestInboxAndCompleted::cleanup()
{
    m_view.reset();
    m_fixture.reset();
}

// Reads the texts from the row widgets in display order, not from the store, so it also proves
// that the section was refreshed after a change.
QStringList TestInboxAndCompleted::inboxTexts() const
{
    QStringList texts;
    for (const InboxRow *row : m_view->inboxSection()->rows())
        texts.append(row->textLabel()->text());
    return texts;
}

// Reads the row widgets like inboxTexts(), so a collapsed section gives an empty list even when
// completed tasks exist.
QStringList TestInboxAndCompleted::completedTitles() const
{
    QStringList titles;
    for (const CompletedRow *row : m_view->completedSection()->rows())
        titles.append(row->titleLabel()->text());
    return titles;
}

void TestInboxAndCompleted::sourceText_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QDateTime>("receivedAt");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    // The 27 seconds are there to be dropped: no expected text contains them.
    const QDateTime today(QDate(2024, 5, 10), QTime(9, 41, 27));
    addDataRow("a tag not in the table", "slack", today, "ja_JP", "SLACK ・ 9:41");
    addDataRow("no source", "", today, "ja_JP", "EXTERNAL ・ 9:41");
    // Forty days earlier still gives just the time; no date is added.
    addDataRow("an earlier day shows the time only", "gmail", today.addDays(-40), "ja_JP", "GMAIL ・ 9:41");
    addDataRow("a twelve-hour locale", "voice", today, "en_US", "VOICE ・ 9:41 AM");
    // The short time format of the C locale is HH:mm:ss, so using it unchanged would give 09:41:27
    // instead of 09:41.
    addDataRow("a locale whose short style has seconds", "mcp", today, "C", "MCP ・ 09:41");
    // The same moment stored as UTC must be shown in local time again. On a machine at UTC+9 the
    // stored value is 00:41 and the text is still 9:41.
    addDataRow("received in another zone", "line", QDateTime(QDate(2024, 5, 10), QTime(9, 41)).toUTC(),
               "ja_JP", "LINE ・ 9:41");
}

void TestInboxAndCompleted::sourceText()
{
    QFETCH(QString, source);
    QFETCH(QDateTime, receivedAt);
    QFETCH(QString, locale);
    QFETCH(QString, text);
    InboxItem item = inboxItem(u"a.json"_s, u"text"_s, source);
    item.receivedAt = receivedAt;
    // The locale is passed in, so the result does not depend on the language settings of the
    // machine.
    const QString shown = InboxRow::sourceText(item, QLocale(locale));
    QCOMPARE(shown, text);
    // A space, the katakana middle dot, a space.
    QVERIFY(shown.contains(u" \u30FB "_s));
}

void TestInboxAndCompleted::sourceColor_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QColor>("color");
    // One string serves as both row name and source tag.
    for (const char *mail : {"gmail", "mail", "email", "mailme"})
        addDataRow(mail, mail, PanelTheme::red());
    addDataRow("discord", "discord", PanelTheme::indigo());
    addDataRow("line", "line", PanelTheme::green());
    addDataRow("voice", "voice", PanelTheme::purple());
    addDataRow("claude", "claude", PanelTheme::orange());
    addDataRow("mcp", "mcp", PanelTheme::orange());
    // The tag contains "mail" but keeps the fallback colour, while "mailme" above is red, so a
    // plain search for "mail" inside the tag would not satisfy this table.
    addDataRow("google-mail", "google-mail", PanelTheme::secondary());
    addDataRow("slack", "slack", PanelTheme::secondary());
    addDataRow("none", "", PanelTheme::secondary());
}

void TestInboxAndCompleted::sourceColor()
{
    QFETCH(QString, source);
    QFETCH(QColor, color);
    QCOMPARE(InboxRow::sourceColor(source), color);
}

void TestInboxAndCompleted::openableURL_data()
{
    // Only http, https and mailto links pass, and they must also have a target: a host for web
    // links, an address for mail.
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("openable");
    addDataRow("https", "https://mail.example.com/thread/42", true);
    addDataRow("http", "http://example.com/", true);
    addDataRow("mailto", "mailto:someone@example.com", true);
    // QUrl lower-cases the scheme while parsing, so capitals make no difference.
    addDataRow("upper-case scheme", "HTTPS://example.com/", true);
    addDataRow("a local file", "file:///home/user/.ssh/id_rsa", false);
    addDataRow("a script", "javascript:alert(1)", false);
    addDataRow("another handler", "ssh://example.com", false);
    // Three slashes leave the host empty and turn the rest into a path, so the http scheme alone
    // is not enough.
    addDataRow("web link without a host", "http:///etc/passwd", false);
    addDataRow("mailto without an address", "mailto:", false);
}

void TestInboxAndCompleted::openableURL()
{
    QFETCH(QString, url);
    QFETCH(bool, openable);
    QCOMPARE(InboxRow::isOpenableURL(QUrl(url)), openable);
}

void TestInboxAndCompleted::urlToOpen_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("opened");
    // Filtering applies to mail links only: a web link keeps its query untouched, even a field
    // called attach.
    addDataRow("web link as it is", "https://example.com/a?attach=x&b=1",
               "https://example.com/a?attach=x&b=1");
    // The encoded %26 in the body must stay encoded. Decoded to "&", it would split the body into
    // two fields.
    addDataRow("mail fields kept",
               "mailto:a@example.com?subject=Hi%20there&body=x%26y&cc=b@example.com&bcc=c@example.com",
               "mailto:a@example.com?subject=Hi%20there&body=x%26y&cc=b@example.com&bcc=c@example.com");
    // Only the unwanted field goes; the subject after it survives and becomes the first field.
    addDataRow("attachment dropped", "mailto:a@example.com?attach=/home/u/.ssh/id_rsa&subject=s",
               "mailto:a@example.com?subject=s");
    // %61 is an encoded "a", so the first name reads attach once decoded. With both fields
    // dropped, the question mark disappears too.
    addDataRow("encoded or capitalised names dropped",
               "mailto:a@example.com?%61ttach=/etc/shadow&ATTACHMENT=x", "mailto:a@example.com");
    // Field names are matched without regard to case but written back as they came. The lower-case
    // scheme in the result comes from QUrl.
    addDataRow("capitalised kept name", "MAILTO:a@example.com?Subject=s", "mailto:a@example.com?Subject=s");
}

void TestInboxAndCompleted::urlToOpen()
{
    QFETCH(QString, url);
    QFETCH(QString, opened);
    // Comparing the fully encoded form keeps differences such as %20 against a space visible.
    QCOMPARE(InboxRow::urlToOpen(QUrl(url)).toString(QUrl::FullyEncoded), opened);
}

void TestInboxAndCompleted::inboxSection()
{
    TaskListArea *list = m_view->taskList();
    // isVisibleTo() asks whether the slot would show if the view did, so the check does not depend
    // on the state of the window itself.
    QVERIFY(!list->inboxSlot()->isVisibleTo(m_view.get()));

    // The rows must appear in exactly this order, and the header must count them.
    m_fixture->store().inbox().setInboxItems({inboxItem(u"1.json"_s, u"oldest"_s, u"gmail"_s),
                                              inboxItem(u"2.json"_s, u"middle"_s),
                                              inboxItem(u"3.json"_s, u"newest"_s)});
    InboxSection *section = m_view->inboxSection();
    QVERIFY(list->inboxSlot()->isVisibleTo(m_view.get()));
    QCOMPARE(section->titleLabel()->text(), u"INBOX 3"_s);
    QCOMPARE(section->titleGroup()->toolTip(), u"外部から届いたTODO候補（Claude/MCP/スクリプト経由）"_s);
    QCOMPARE(section->approveAllButton()->text(), u"すべて追加"_s);
    QCOMPARE(section->approveAllButton()->toolTip(), u"候補をすべてTODOに追加"_s);
    QCOMPARE(section->dismissAllButton()->text(), u"すべて削除"_s);
    QCOMPARE(section->dismissAllButton()->toolTip(), u"候補をすべて削除"_s);
    QCOMPARE(inboxTexts(), (QStringList{u"oldest"_s, u"middle"_s, u"newest"_s}));
    // The section sits above the task rows.
    QVERIFY(list->inboxSlot()->y() < list->laterSlot()->y());

    // An emptied inbox hides the whole slot, so no header reading zero is left behind.
    m_fixture->store().inbox().setInboxItems({});
    QVERIFY(!list->inboxSlot()->isVisibleTo(m_view.get()));
}

void TestInboxAndCompleted::inboxRowButtonsAndMenu()
{
    // Three kinds of link for the menu checks: none, one that may be opened, and one that may not.
    m_fixture->store().inbox().setInboxItems(
        {inboxItem(u"1.json"_s, u"plain"_s),
         inboxItem(u"2.json"_s, u"web"_s, u"gmail"_s, u"https://example.com/m/1"_s),
         inboxItem(u"3.json"_s, u"file"_s, QString(), u"file:///etc/passwd"_s)});
    const QList<InboxRow *> rows = m_view->inboxSection()->rows();
    QCOMPARE(rows.size(), 3);
    InboxRow *row = rows.at(1);
    QCOMPARE(row->sourceLabel()->textColor(), PanelTheme::red());
    QCOMPARE(row->addButton()->help(), u"TODOに追加"_s);
    QVERIFY(row->addButton()->isVisibleTo(row));
    QVERIFY(!row->pinButton()->isVisibleTo(row));
    // The add button is shown all the time, while pin and dismiss appear only under the pointer.
    PanelFixture::hover(row, true);
    QVERIFY(row->pinButton()->isVisibleTo(row));
    QCOMPARE(row->pinButton()->help(), u"追加してNOWにピン留め"_s);
    QCOMPARE(row->dismissButton()->help(), u"候補から削除"_s);
    PanelFixture::hover(row, false);
    QVERIFY(!row->dismissButton()->isVisibleTo(row));

    // Built without a parent, so the test owns each menu and has to delete it.
    const std::unique_ptr<QMenu> plain(rows.at(0)->buildContextMenu(nullptr));
    QCOMPARE(describeMenu(plain.get()), u"TODOに追加, 追加してNOWにピン留め, -, 削除"_s);
    // The open entry appears only for an item with a link: absent for the first row, enabled here,
    // and present but disabled for the file link.
    const std::unique_ptr<QMenu> web(rows.at(1)->buildContextMenu(nullptr));
    QCOMPARE(describeMenu(web.get()), u"TODOに追加, 追加してNOWにピン留め, 元のメッセージを開く, -, 削除"_s);
    // A link that is neither a web page nor a mail address is never followed.
    const std::unique_ptr<QMenu> file(rows.at(2)->buildContextMenu(nullptr));
    QCOMPARE(describeMenu(file.get()),
             u"TODOに追加, 追加してNOWにピン留め, [元のメッセージを開く], -, 削除"_s);

    QList<QUrl> opened;
    InboxRow::Actions actions;
    actions.openURL = [&opened](const QUrl &url) {
        opened.append(url);
    };
    rows.at(2)->setActions(actions);
    // Built anew after setActions(), so the check holds whether a menu takes its callbacks when
    // built or when triggered.
    std::unique_ptr<QMenu> fileAgain(rows.at(2)->buildContextMenu(nullptr));
    // Index 2 is the open entry, after add and pin. Triggering a disabled QAction emits nothing,
    // so the list must stay empty.
    fileAgain->actions().at(2)->trigger();
    QVERIFY(opened.isEmpty());
    rows.at(1)->setActions(actions);
    std::unique_ptr<QMenu> webAgain(rows.at(1)->buildContextMenu(nullptr));
    // The counterpart on the web row: the same index is enabled and hands over the item's link
    // exactly once.
    webAgain->actions().at(2)->trigger();
    QCOMPARE(opened, (QList<QUrl>{QUrl(u"https://example.com/m/1"_s)}));
}

void TestInboxAndCompleted::inboxActions_data()
{
    // The columns give the button to press, the task titles in list order, the title of the active
    // task, and the inbox texts that remain.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("tasks");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QStringList>("left");
    // A new task goes on top of the list, but the active task stays A.
    addDataRow("add", "add", "first A", "A", QStringList{u"second"_s});
    // Same list as for add; the difference is that the new task becomes the active one.
    addDataRow("add and pin", "pin", "first A", "first", QStringList{u"second"_s});
    addDataRow("dismiss", "dismiss", "A", "A", QStringList{u"second"_s});
    // Items are added in inbox order, each on top, so the later one ends up first: "first A", then
    // "second first A".
    addDataRow("add all", "all", "second first A", "A", QStringList());
    addDataRow("dismiss all", "none", "A", "A", QStringList());
}

void TestInboxAndCompleted::inboxActions()
{
    QFETCH(QString, control);
    QFETCH(QString, tasks);
    QFETCH(QString, now);
    QFETCH(QStringList, left);
    m_fixture->setTasks(u"A"_s);
    // A is made active explicitly, so a changed active title can come only from the button
    // pressed.
    m_fixture->store().taskList().setActiveTaskID(TaskFixture::idOf(u"A"_s));
    m_fixture->store().inbox().setInboxItems(
        {inboxItem(u"1.json"_s, u"first"_s), inboxItem(u"2.json"_s, u"second"_s)});
    InboxSection *section = m_view->inboxSection();
    InboxRow *row = section->rows().constFirst();
    // Pin and dismiss are hidden until the row is hovered, so this has to come before the clicks.
    PanelFixture::hover(row, true);
    if (control == u"add")
        QTest::mouseClick(row->addButton(), Qt::LeftButton);
    else if (control == u"pin")
        QTest::mouseClick(row->pinButton(), Qt::LeftButton);
    else if (control == u"dismiss")
        QTest::mouseClick(row->dismissButton(), Qt::LeftButton);
    else if (control == u"all")
        QTest::mouseClick(section->approveAllButton(), Qt::LeftButton);
    else
        QTest::mouseClick(section->dismissAllButton(), Qt::LeftButton);

    // From here on the row pointer is no longer used, since a handled item loses its row.
    QCOMPARE(TaskFixture::titles(m_fixture->store().taskList().tasks()).join(u' '), tasks);
    QCOMPARE(m_fixture->store().taskList().activeTask()->title, now);
    QCOMPARE(inboxTexts(), left);
    // The slot must stay visible exactly as long as items are left.
    QCOMPARE(m_view->taskList()->inboxSlot()->isVisibleTo(m_view.get()), !left.isEmpty());
}

void TestInboxAndCompleted::completedSection_data()
{
    QTest::addColumn<QString>("tasks");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("rows");
    addDataRow("nothing done", "A B", false, false, "完了済み 0", QStringList());
    // Completed subtasks do not count, so the section stays hidden even though it is set to
    // expanded.
    addDataRow("a done subtask only", "A+ a1>A!", true, false, "完了済み 0", QStringList());
    // The header counts completed tasks even while no rows are shown.
    addDataRow("collapsed", "A! B C!", false, true, "完了済み 2", QStringList());
    // C and B are listed, B although it is deferred. The subtask a1 is done too but adds neither a
    // row nor to the count of 2.
    addDataRow("expanded, list order, deferred included", "C! A B!~ a1>A!", true, true, "完了済み 2",
               QStringList({u"C"_s, u"B"_s}));
}

void TestInboxAndCompleted::completedSection()
{
    QFETCH(QString, tasks);
    QFETCH(bool, expanded);
    QFETCH(bool, shown);
    QFETCH(QString, header);
    QFETCH(QStringList, rows);
    m_fixture->setTasks(tasks);
    m_fixture->store().settings().setIsCompletedSectionExpanded(expanded);
    CompletedSection *section = m_view->completedSection();
    QCOMPARE(m_view->taskList()->completedSlot()->isVisibleTo(m_view.get()), shown);
    // Ends this data row only: for a hidden section, the header and rows columns are not compared.
    if (!shown)
        return;
    QCOMPARE(section->headerLabel()->text(), header);
    QCOMPARE(section->clearButton()->text(), u"クリア"_s);
    QCOMPARE(section->clearButton()->toolTip(), u"完了済みのタスクをまとめて削除（元に戻せます）"_s);
    // The arrow is turned by 90 degrees when open and by 0 when closed.
    QCOMPARE(section->chevron()->rotation(), expanded ? 90.0 : 0.0);
    QCOMPARE(section->expandButton()->toolTip(), expanded ? u"完了済みを閉じる"_s : u"完了済みを表示"_s);
    QCOMPARE(completedTitles(), rows);
    // Runs only for expanded data, as a collapsed section has no rows. Each row must hide its
    // delete button until it is hovered.
    for (CompletedRow *row : section->rows()) {
        QVERIFY(row->titleLabel()->isStrikeOut());
        QCOMPARE(row->reopenButton()->help(), u"未完了に戻す"_s);
        QVERIFY(!row->deleteButton()->isVisibleTo(row));
        PanelFixture::hover(row, true);
        QVERIFY(row->deleteButton()->isVisibleTo(row));
        QCOMPARE(row->deleteButton()->help(), u"削除（元に戻せます）"_s);
    }

    // The table has both collapsed and expanded cases, so this click is tested in both directions.
    QTest::mouseClick(section->expandButton(), Qt::LeftButton);
    QCOMPARE(m_fixture->store().settings().isCompletedSectionExpanded(), !expanded);
}

void TestInboxAndCompleted::completedActions()
{
    // B is completed and deferred to the cell that @2 selects, C is completed in the plain list,
    // and A stays open.
    m_fixture->setTasks(u"A B!~@2 C!"_s);
    m_fixture->store().settings().setIsCompletedSectionExpanded(true);
    CompletedSection *section = m_view->completedSection();
    QCOMPARE(completedTitles(), (QStringList{u"B"_s, u"C"_s}));

    // A reopened deferred task goes back to its cell, not to the list.
    QTest::mouseClick(section->rows().at(0)->reopenButton(), Qt::LeftButton);
    QCOMPARE(completedTitles(), (QStringList{u"C"_s}));
    // The cell's row count shows that reopening kept both the deferral and the quadrant.
    QCOMPARE(m_view->quadrantBoard()->cell(TaskQuadrant::importantNotUrgent)->rows().size(), 1);

    // Fetched after B was reopened, so the first row is now C.
    CompletedRow *row = section->rows().constFirst();
    PanelFixture::hover(row, true);
    QTest::mouseClick(row->deleteButton(), Qt::LeftButton);
    // C is gone, while B is open again and still carries its deferral mark and cell.
    QCOMPARE(m_fixture->describeTasks(), u"A B~@2"_s);
    QVERIFY(m_fixture->store().taskList().pendingUndo());
    // The last completed task gone: the section goes with it.
    QVERIFY(!m_view->taskList()->completedSlot()->isVisibleTo(m_view.get()));

    // Brings C back as a completed task, giving the clear button something to remove. The section
    // pointer taken earlier is used again after the section was hidden.
    m_fixture->store().taskList().undo();
    QTest::mouseClick(section->clearButton(), Qt::LeftButton);
    // Clearing removes C alone: B was reopened, so it no longer counts as completed.
    QCOMPARE(m_fixture->describeTasks(), u"A B~@2"_s);
    QVERIFY(m_fixture->store().taskList().pendingUndo());
}

// These tests show real widgets, so they need the QApplication that this macro creates.
QTEST_MAIN(TestInboxAndCompleted)
#include "TestInboxAndCompleted.moc"
