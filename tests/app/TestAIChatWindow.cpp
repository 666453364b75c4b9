/*
 * Drives the AI chat window through its real widgets, with a fake AI client giving the replies,
 * and checks the transcript, the proposal card and the task store after each exchange. A test
 * usually adds tasks, types a message or clicks a quick action, answers the open request through
 * m_ai, then reads the result from view() or the child widgets. The AI's suggestions only become a
 * pending proposal; the store changes when the apply button is clicked. Tests look widgets up by
 * object name and compare exact Japanese texts, so renaming a widget or rewording a message breaks
 * them.
 */
#include "AIChatController.h"
#include "AIChatView.h"
#include "ChatComposerEdit.h"
#include "FakeAITaskClient.h"
#include "FocusStore.h"
#include "LineLimitedLabel.h"
#include "MessageBubble.h"
#include "ProposalCard.h"
#include "RenderReference.h"
#include "StoreSettings.h"
#include "TaskListState.h"
#include "WindowMaterial.h"
#include "WindowTest.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QtMath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Compared letter for letter with the one message a new window holds, so a change of the greeting
// has to be made here as well.
const QString kWelcome = u"TODOを見ながら、優先順位・分割・次にやる一手を一緒に整理できます。"_s;

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// is not a test: it fills the table for the slot of the same name without the suffix, which then
// runs once for each row.
class TestAIChatWindow : public WindowTest<AIChatController>
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Called before each test function and again before each data row, with cleanup after it, so a
    // row never sees the tasks or messages of the row before.
    void init();
    void cleanup();

    void windowIsBuiltHiddenAndKeepsItsConversation();
    void intents_data();
    void intents();
    void blankOrBusyDraftIsNotSent();
    void composerReturnSendsShiftReturnBreaks();
    void nextStepAsksItsQuestion();
    void answersArePlainText();
    void bubbleLinesAreSpaced();
    void backgroundIsTranslucentOnlyWithCompositing();
    void sortProposal();
    void failures_data();
    void failures();
    void noNowTaskKeepsThePendingCard();
    void cancelChangesNothing();
    void splitProposal();
    void splitThatAddsNothingSaysSo_data();
    void splitThatAddsNothingSaysSo();
    void headerFollowsTheStore();
    void renderWindow();

private:
    AIChatView *view() const { return m_controller->view(); }
    // Needs at least one message, since constLast() must not be called on an empty list. The
    // welcome message, present from the start, provides it.
    QString lastMessage() const { return view()->messages().constLast().text; }
    void type(const QString &text);
    QStringList cardItems() const;
    void addTasks(const QStringList &titles);
};

void TestAIChatWindow::initTestCase()
{
    useDesktopStyle();
}

void TestAIChatWindow::init()
{
    makeWindow();
}

void TestAIChatWindow::cleanup()
{
    dropWindow();
}

// Replaces whatever the composer holds and presses Return, so the text takes the same path as a
// typed message. While a request is open the text simply stays as the draft; answer the previous
// request before calling this again.
void TestAIChatWindow::type(const QString &text)
{
    auto *composer = control<ChatComposerEdit>(u"composer"_s);
    composer->setPlainText(text);
    QTest::keyClick(composer, Qt::Key_Return);
}

// Reads the items from the card widget rather than from the view's pending proposal, so a
// comparison also proves that exactly one card is in the window. With another number of cards it
// returns a text such as "cards: 0", which makes the comparison fail with the count in its output
// instead of reading a card that is not there.
QStringList TestAIChatWindow::cardItems() const
{
    const auto cards = m_controller->window()->findChildren<ProposalCard *>();
    if (cards.size() != 1)
        return {u"cards: "_s + QString::number(cards.size())};
    return cards.constFirst()->proposal().items;
}

void TestAIChatWindow::addTasks(const QStringList &titles)
{
    // New tasks go to the top, so adding in reverse keeps the given order.
    for (auto it = titles.crbegin(); it != titles.crend(); ++it)
        m_store->addTask(*it);
}

// Closing must only hide the window: the same pointer is used after close(), and the position, the
// messages and the pending card must all be there when it is shown again.
void TestAIChatWindow::windowIsBuiltHiddenAndKeepsItsConversation()
{
    QWidget *window = m_controller->window();
    QVERIFY(!window->isVisible());
    QCOMPARE(window->windowTitle(), u"Kestrane AI"_s);
    QCOMPARE(window->size(), QSize(440, 520));
    QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(view()->messages().size(), 1);
    QCOMPARE(lastMessage(), kWelcome);

    addTasks({u"A"_s, u"B"_s});
    m_controller->show();
    QVERIFY(window->isVisible());
    const QPoint placed = window->pos();
    type(u"sort please"_s);
    // The tasks are A, B from the top, so naming index 1 before index 0 proposes B, A. The card
    // must still show that order after the window is reopened.
    QVERIFY(m_ai->answerPriority(
        QList<QUuid>{m_store->taskList().tasks().at(1).id, m_store->taskList().tasks().at(0).id}));
    const QList<AIChatMessage> before = view()->messages();
    window->close();
    QVERIFY(!window->isVisible());
    m_controller->show();
    QCOMPARE(window->pos(), placed);
    QCOMPARE(view()->messages(), before);
    QVERIFY(view()->pendingProposal().has_value());
    QCOMPARE(cardItems(), (QStringList{u"B"_s, u"A"_s}));
}

void TestAIChatWindow::intents_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    const int sort = int(FakeAITaskClient::Kind::priority);
    const int split = int(FakeAITaskClient::Kind::split);
    const int chat = int(FakeAITaskClient::Kind::chat);
    QTest::newRow("SORT") << u"SORT"_s << sort;
    // Holds a split word (サブタスク) and a sort word (並べ替え) at once; the sort word decides.
    QTest::newRow("sort wins over split") << u"サブタスクを並べ替え"_s << sort;
    QTest::newRow("ソート") << u"ソートして"_s << sort;
    QTest::newRow("優先") << u"優先度は？"_s << sort;
    QTest::newRow("Split") << u"Split"_s << split;
    // The keyword is found in any mix of cases and without a word boundary: "sPLITit" counts as a
    // split request.
    QTest::newRow("sPLIT inside a word") << u"please sPLITit"_s << split;
    QTest::newRow("分割") << u"分割して"_s << split;
    QTest::newRow("サブタスク") << u"サブタスク案"_s << split;
    // Has no keyword, so it goes out as a chat question. The surrounding spaces and the line break
    // must be gone from both the shown message and the prompt.
    QTest::newRow("question") << u"  今日は何から？ \n"_s << chat;
}

void TestAIChatWindow::intents()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    // Two open tasks, because a sort request is refused with fewer, and a split request needs a
    // NOW task.
    addTasks({u"A"_s, u"B"_s});
    type(text);
    // Index 0 is the welcome message, so the user's message is at index 1.
    QCOMPARE(view()->messages().at(1).role, AIChatMessage::Role::user);
    QCOMPARE(view()->messages().at(1).text, text.trimmed());
    QCOMPARE(view()->draft(), QString());
    QVERIFY(view()->isSending());
    QCOMPARE(m_ai->calls().size(), 1);
    QCOMPARE(int(m_ai->calls().constFirst().kind), kind);
    if (kind == int(FakeAITaskClient::Kind::chat))
        QCOMPARE(m_ai->calls().constFirst().prompt, text.trimmed());
}

void TestAIChatWindow::blankOrBusyDraftIsNotSent()
{
    auto *send = control<QPushButton>(u"sendButton"_s);
    auto *composer = control<ChatComposerEdit>(u"composer"_s);
    // Only white space, including a line break: the button is disabled, and Return, which does not
    // go through the button, must refuse it too.
    composer->setPlainText(u"  \n\t "_s);
    QVERIFY(!send->isEnabled());
    QTest::keyClick(composer, Qt::Key_Return);
    QCOMPARE(view()->messages().size(), 1);
    QVERIFY(m_ai->calls().isEmpty());

    type(u"first question"_s);
    QVERIFY(view()->isSending());
    // A draft can be written while a request is open, but neither the button nor Return may send
    // it. It has to survive both the refused Return and the arrival of the answer.
    composer->setPlainText(u"second question"_s);
    QVERIFY(!send->isEnabled());
    QTest::keyClick(composer, Qt::Key_Return);
    QCOMPARE(view()->draft(), u"second question"_s);
    QCOMPARE(m_ai->calls().size(), 1);
    // Matches by the end of the object name, which covers sortQuickAction, splitQuickAction and
    // nextStepQuickAction. The count check keeps the loop from passing on an empty list after a
    // rename.
    const auto quick =
        m_controller->window()->findChildren<QPushButton *>(QRegularExpression(u"QuickAction$"_s));
    QCOMPARE(quick.size(), 3);
    for (const QPushButton *button : quick)
        QVERIFY(!button->isEnabled());

    QVERIFY(m_ai->answerChat(u"answer"_s));
    QVERIFY(!view()->isSending());
    QVERIFY(send->isEnabled());
    QCOMPARE(composer->toPlainText(), u"second question"_s);
}

void TestAIChatWindow::composerReturnSendsShiftReturnBreaks()
{
    auto *composer = control<ChatComposerEdit>(u"composer"_s);
    m_controller->show();
    const int oneLine = composer->height();
    QTest::keyClicks(composer, u"line one"_s);
    QTest::keyClick(composer, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(composer, u"line two"_s);
    QCOMPARE(view()->draft(), u"line one\nline two"_s);
    QVERIFY(composer->height() > oneLine);
    QVERIFY(m_ai->calls().isEmpty());

    // The draft already has two lines, so eight more breaks make ten. One further break must leave
    // the height as it was, and that height must stay below five times the height of one line.
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(composer, Qt::Key_Return, Qt::ShiftModifier);
    const int capped = composer->height();
    QTest::keyClick(composer, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(composer->height(), capped);
    QVERIFY(capped < oneLine * 5);

    QTest::keyClick(composer, Qt::Key_Return);
    QCOMPARE(m_ai->calls().size(), 1);
    // The nine trailing breaks are trimmed off, while the break between the two lines is kept.
    QCOMPARE(m_ai->calls().constFirst().prompt, u"line one\nline two"_s);
    QCOMPARE(composer->height(), oneLine);
}

void TestAIChatWindow::nextStepAsksItsQuestion()
{
    const QString question = u"今のTODOを見て、最初にやるべき1つと理由を短く教えて"_s;
    control<QPushButton>(u"nextStepQuickAction"_s)->click();
    QCOMPARE(lastMessage(), question);
    QCOMPARE(view()->messages().constLast().role, AIChatMessage::Role::user);
    QCOMPARE(m_ai->calls().size(), 1);
    QCOMPARE(m_ai->calls().constFirst().prompt, question);
    QCOMPARE(view()->activityText(), u"AIが回答を作成中..."_s);
    QCOMPARE(control<QLabel>(u"busyText"_s)->text(), u"AIが回答を作成中..."_s);
    // The window is not shown in this test, so isVisible() would be false whatever the row's
    // state. isHidden() reads the row's own flag and works without showing the window.
    QVERIFY(!control<QWidget>(u"busyRow"_s)->isHidden());
}

void TestAIChatWindow::answersArePlainText()
{
    type(u"hello"_s);
    const QString answer = u"<b>太字</b> & <a href=\"x\">link</a>"_s;
    QVERIFY(m_ai->answerChat(answer));
    QCOMPARE(lastMessage(), answer);
    const auto bubbles = m_controller->window()->findChildren<MessageBubble *>();
    const MessageBubble *last = bubbles.constLast();
    QCOMPARE(last->text(), answer);
    // The markup is shown as written: no bold run, no link.
    const QTextEdit *bubble = last->findChild<QTextEdit *>(u"bubbleText"_s);
    QVERIFY(!bubble->acceptRichText());
    QCOMPARE(bubble->toPlainText(), answer);
    // Comparing the text alone would not be enough, as a rich text document can carry formatting
    // that its plain text does not reveal. The loop goes through the format runs of each block to
    // rule out links and bold type.
    for (QTextBlock block = bubble->document()->begin(); block.isValid(); block = block.next()) {
        for (const QTextLayout::FormatRange &range : block.textFormats()) {
            QVERIFY(!range.format.isAnchor());
            QVERIFY(range.format.fontWeight() <= QFont::Normal);
        }
    }
    QVERIFY(control<QWidget>(u"busyRow"_s)->isHidden());

    type(u"and now?"_s);
    // An empty answer still ends the request and adds an assistant message with empty text.
    QVERIFY(m_ai->answerChat(QString()));
    QCOMPARE(lastMessage(), QString());
    QCOMPARE(view()->messages().constLast().role, AIChatMessage::Role::assistant);
}

void TestAIChatWindow::bubbleLinesAreSpaced()
{
    m_controller->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_controller->window()));
    // Two lines of its own and one long enough to wrap: both kinds of line break get the extra space.
    type(u"一行目\n二行目 "_s + QString(60, u'長'));
    QCoreApplication::processEvents();
    const auto bubbles = m_controller->window()->findChildren<MessageBubble *>();
    const QTextEdit *bubble = bubbles.constLast()->findChild<QTextEdit *>(u"bubbleText"_s);
    const QTextDocument *document = bubble->document();
    const qreal natural = QFontMetricsF(bubble->font()).height();

    const QTextBlock first = document->firstBlock();
    const QTextBlock second = first.next();
    // The first block is a single line, so the distance between the tops of the two blocks is one
    // line step: the font's natural height plus the extra spacing. A difference of less than one
    // pixel is allowed for rounding.
    const qreal blockStep = document->documentLayout()->blockBoundingRect(second).top() -
                            document->documentLayout()->blockBoundingRect(first).top();
    QVERIFY2(qAbs(blockStep - (natural + MessageBubble::lineSpacing)) < 1.0,
             qPrintable(u"%1 against %2"_s.arg(blockStep).arg(natural)));
    const QTextLayout *wrapped = second.layout();
    // Without a wrap there would be no second line to measure below; the 60 wide characters are
    // there to force one.
    QVERIFY(wrapped->lineCount() >= 2);
    const qreal lineStep = wrapped->lineAt(1).y() - wrapped->lineAt(0).y();
    QVERIFY2(qAbs(lineStep - (natural + MessageBubble::lineSpacing)) < 1.0,
             qPrintable(QString::number(lineStep)));
    // The whole text shows: the bubble is as tall as its spaced lines and never scrolls.
    QVERIFY(bubble->height() >= qCeil(document->size().height()) + 16);
    QCOMPARE(bubble->verticalScrollBar()->maximum(), 0);
}

void TestAIChatWindow::backgroundIsTranslucentOnlyWithCompositing()
{
    // The window made by init() is the opaque case: its corner pixel has the full alpha of 255.
    QVERIFY(!WindowMaterial::isTranslucent(m_controller->window()));
    QCOMPARE(m_controller->window()->grab().toImage().pixelColor(2, 2).alpha(), 255);

    // A second controller on the same store, this time with translucency asked for. Being a local,
    // it is destroyed before cleanup() runs.
    AIChatController translucent(m_store.get(), true);
    QWidget *window = translucent.window();
    QVERIFY(WindowMaterial::isTranslucent(window));
    QVERIFY(window->testAttribute(Qt::WA_TranslucentBackground));
    // The corner is background only: the material lets some of the desktop through.
    const QImage image = window->grab().toImage();
    const int alpha = image.pixelColor(2, 2).alpha();
    QVERIFY2(alpha > 128 && alpha < 255, qPrintable(QString::number(alpha)));
}

void TestAIChatWindow::sortProposal()
{
    addTasks({u"A"_s, u"B"_s, u"C"_s});
    // C is done but remains in the list, which lets the answer below name a finished task. The ids
    // are read after this step.
    m_store->taskList().toggleDone(m_store->taskList().tasks().at(2).id);
    const TaskList tasks = m_store->taskList().tasks();
    const QUuid a = tasks.at(0).id, b = tasks.at(1).id, c = tasks.at(2).id;
    const QUuid unknown = QUuid::createUuid();

    control<QPushButton>(u"sortQuickAction"_s)->click();
    QCOMPARE(view()->activityText(), u"TODOの優先順位を検討中..."_s);
    QVERIFY(m_ai->answerPriority(QList<QUuid>{b, unknown, c, b, a}));
    QCOMPARE(lastMessage(), u"並べ替え案を作りました。内容を確認してから反映できます。"_s);
    // A done task is still named; an unknown id is left out; a repeated id is listed twice.
    QCOMPARE(cardItems(), (QStringList{u"B"_s, u"C"_s, u"B"_s, u"A"_s}));
    const AIActionProposal proposal = *view()->pendingProposal();
    QCOMPARE(proposal.title, u"この順番で並べ替えますか？"_s);
    QCOMPARE(proposal.detail, u"目標とNOWを見て、上から着手しやすい順に並べています。"_s);
    QCOMPARE(proposal.confirmTitle, u"はい、反映"_s);
    // The action keeps the ids just as they were answered, unknown and repeated ones included;
    // only the card's list of titles leaves the unknown one out.
    QCOMPARE(std::get<AIActionProposal::Sort>(proposal.action).ids, (QList<QUuid>{b, unknown, c, b, a}));
    QCOMPARE(m_store->taskList().tasks(), tasks);

    control<QPushButton>(u"applyProposalButton"_s)->click();
    // Widgets released with deleteLater() remain children of the window until their deferred
    // delete event is handled. Delivering it here lets findChildren() below report the cards that
    // are really left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_store->taskList().tasks().at(0).id, b);
    QCOMPARE(m_store->sortStatus(), u"AIの提案を反映しました"_s);
    QCOMPARE(lastMessage(), u"並べ替えをメイン画面に反映しました。"_s);
    QVERIFY(!view()->pendingProposal());
    QVERIFY(m_controller->window()->findChildren<ProposalCard *>().isEmpty());
    QVERIFY(m_store->taskList().canUndo());
}

void TestAIChatWindow::failures_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("setup");
    // The error the fake client answers with, or -1 for a row where the window must refuse by
    // itself, before any request is made.
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");
    const int noKey = int(OpenRouterSorterError::missingAPIKey);
    const int bad = int(OpenRouterSorterError::badResponse);
    QTest::newRow("question")
        << u"chat"_s << u"two"_s << noKey
        << u"AIに接続できませんでした。設定画面でOpenRouter APIキーを取り込んでからもう一度試してください。"_s;
    QTest::newRow("sort, one task") << u"sort"_s << u"one"_s << -1
                                    << u"並べ替えるには未完了TODOが2つ以上必要です。"_s;
    QTest::newRow("sort, bad answer")
        << u"sort"_s << u"two"_s << bad
        << u"並べ替え案を作れませんでした。APIキーとモデル設定を確認してください。"_s;
    QTest::newRow("split") << u"split"_s << u"two"_s << noKey
                           << u"分割案を作れませんでした。APIキーとモデル設定を確認してください。"_s;
    QTest::newRow("split, no NOW task")
        << u"split"_s << u"none"_s << -1 << u"NOWに固定されたTODOがまだありません。"_s;
    QTest::newRow("split, NOW is a subtask")
        << u"split"_s << u"subtask"_s << -1 << u"NOWのTODOはサブタスクのため、これ以上分割できません。"_s;
}

void TestAIChatWindow::failures()
{
    QFETCH(QString, action);
    QFETCH(QString, setup);
    QFETCH(int, error);
    QFETCH(QString, message);
    if (setup != u"none"_s)
        m_store->addTask(u"first"_s);
    if (setup == u"two"_s)
        m_store->addTask(u"second"_s);
    // Makes the child the NOW task, since a subtask cannot be split further.
    if (setup == u"subtask"_s) {
        m_store->taskList().addSubtask(m_store->taskList().tasks().constFirst().id, u"child"_s);
        m_store->taskList().setActive(
            m_store->taskList().childTasks(m_store->taskList().tasks().constFirst().id).constFirst().id);
    }
    // Copied after the setup, so the comparison at the end shows that the failed action left the
    // list as it was.
    const TaskList tasks = m_store->taskList().tasks();

    if (action == u"chat"_s)
        type(u"hello"_s);
    else
        control<QPushButton>(action == u"sort"_s ? u"sortQuickAction"_s : u"splitQuickAction"_s)->click();
    if (error >= 0) {
        const auto sorterError = OpenRouterSorterError(error);
        if (action == u"chat"_s)
            QVERIFY(m_ai->answerChat(sorterError));
        else if (action == u"sort"_s)
            QVERIFY(m_ai->answerPriority(sorterError));
        else
            QVERIFY(m_ai->answerSplit(sorterError));
    }
    QTRY_VERIFY(!view()->isSending());
    QCOMPARE(lastMessage(), message);
    QVERIFY(!view()->pendingProposal());
    QCOMPARE(m_store->taskList().tasks(), tasks);
    if (error < 0)
        QVERIFY(m_ai->calls().isEmpty());
}

void TestAIChatWindow::noNowTaskKeepsThePendingCard()
{
    addTasks({u"A"_s, u"B"_s});
    control<QPushButton>(u"sortQuickAction"_s)->click();
    QVERIFY(m_ai->answerPriority(QList<QUuid>{m_store->taskList().tasks().at(1).id}));
    QVERIFY(view()->pendingProposal());
    // With both tasks done there is no NOW task left. The split is then refused without a request,
    // and the earlier sort card must stay open beside the new message.
    m_store->taskList().toggleDone(m_store->taskList().tasks().at(0).id);
    m_store->taskList().toggleDone(m_store->taskList().tasks().at(1).id);

    control<QPushButton>(u"splitQuickAction"_s)->click();
    QCOMPARE(lastMessage(), u"NOWに固定されたTODOがまだありません。"_s);
    QVERIFY(!view()->isSending());
    QVERIFY(view()->pendingProposal());
    QCOMPARE(cardItems(), QStringList{u"B"_s});
    QVERIFY(m_ai->openCount(FakeAITaskClient::Kind::split) == 0);
}

void TestAIChatWindow::cancelChangesNothing()
{
    addTasks({u"A"_s, u"B"_s});
    // A known status, so the check at the end can tell that cancelling did not write one of its
    // own.
    m_store->setSortStatus(u"before"_s);
    const TaskList tasks = m_store->taskList().tasks();
    type(u"並べ替えて"_s);
    QVERIFY(m_ai->answerPriority(QList<QUuid>{tasks.at(1).id, tasks.at(0).id}));

    control<QPushButton>(u"cancelProposalButton"_s)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(lastMessage(), u"提案は反映せずに閉じました。"_s);
    QVERIFY(!view()->pendingProposal());
    QVERIFY(m_controller->window()->findChildren<ProposalCard *>().isEmpty());
    QCOMPARE(m_store->taskList().tasks(), tasks);
    QCOMPARE(m_store->sortStatus(), u"before"_s);
    QVERIFY(!m_store->taskList().canUndo() || m_store->taskList().tasks() == tasks);
}

void TestAIChatWindow::splitProposal()
{
    addTasks({u"Write report"_s, u"Other"_s});
    m_store->taskList().setActive(m_store->taskList().tasks().constFirst().id);
    const TaskItem parent = *m_store->taskList().activeTask();
    QCOMPARE(parent.title, u"Write report"_s);
    control<QPushButton>(u"splitQuickAction"_s)->click();
    QCOMPARE(view()->activityText(), u"NOWの分割案を検討中..."_s);
    QCOMPARE(m_ai->calls().constFirst().task.id, parent.id);
    // More titles than get added: the card lists all eight, but applying the proposal creates six
    // subtasks.
    const QStringList titles{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s};
    QVERIFY(m_ai->answerSplit(titles));
    QCOMPARE(lastMessage(), u"分割案を作りました。内容を確認してからTODOに追加できます。"_s);
    const AIActionProposal proposal = *view()->pendingProposal();
    QCOMPARE(proposal.title, u"このサブタスクを追加しますか？"_s);
    QCOMPARE(proposal.detail, u"「Write report」の下に追加します。"_s);
    QCOMPARE(proposal.confirmTitle, u"はい、追加"_s);
    QCOMPARE(cardItems(), titles);

    control<QPushButton>(u"applyProposalButton"_s)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_store->taskList().childTasks(parent.id).size(), 6);
    QCOMPARE(m_store->sortStatus(), u"AIのサブタスクを追加しました"_s);
    QCOMPARE(lastMessage(), u"サブタスクをメイン画面に追加しました。"_s);
    QVERIFY(!view()->pendingProposal());
}

void TestAIChatWindow::splitThatAddsNothingSaysSo_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("parent deleted") << u"delete"_s;
    QTest::newRow("blank titles") << u"blank"_s;
}

void TestAIChatWindow::splitThatAddsNothingSaysSo()
{
    QFETCH(QString, change);
    addTasks({u"Parent"_s});
    m_store->setSortStatus(u"before"_s);
    control<QPushButton>(u"splitQuickAction"_s)->click();
    QVERIFY(m_ai->answerSplit(change == u"blank"_s ? QStringList{u" "_s, u"\n"_s} : QStringList{u"step"_s}));
    // Deleted after the answer has arrived, so the card is already open and its parent task is
    // gone by the time the proposal is applied.
    if (change == u"delete"_s)
        m_store->taskList().deleteTask(m_store->taskList().tasks().constFirst().id);
    // Set again just before the click, so a status written by the steps above cannot be mistaken
    // for one written by applying.
    m_store->setSortStatus(u"before"_s);
    const TaskList tasks = m_store->taskList().tasks();

    control<QPushButton>(u"applyProposalButton"_s)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_store->taskList().tasks(), tasks);
    QCOMPARE(m_store->sortStatus(), u"before"_s);
    QCOMPARE(
        lastMessage(),
        u"サブタスクは追加されませんでした。分割元のTODOが見つからないか、追加できる項目がありません。"_s);
    QVERIFY(!view()->pendingProposal());
}

void TestAIChatWindow::headerFollowsTheStore()
{
    auto *model = control<LineLimitedLabel>(u"modelLabel"_s);
    auto *goal = control<QWidget>(u"goalLabel"_s);
    QCOMPARE(model->text(), m_store->settings().openRouterModel());
    QVERIFY(goal->isHidden());
    m_store->settings().setOpenRouterModel(u"vendor/model-x"_s);
    m_store->settings().setMediumGoal(u"Ship the release"_s);
    QCOMPARE(model->text(), u"vendor/model-x"_s);
    QVERIFY(!goal->isHidden());
    // An emptied goal must hide the label again, not leave a blank one in the header.
    m_store->settings().setMediumGoal(QString());
    QVERIFY(goal->isHidden());
}

void TestAIChatWindow::renderWindow()
{
    addTasks({u"企画書のドラフトを書く"_s, u"メールの返信"_s, u"経費精算"_s});
    m_store->settings().setMediumGoal(u"今月中に新機能をリリースする"_s);
    m_controller->show();
    type(u"今日は何から始めるべき？"_s);
    QVERIFY(m_ai->answerChat(
        u"まずは「企画書のドラフトを書く」から。締め切りが近く、ほかの作業の前提になるためです。"_s));
    type(u"並べ替えて"_s);
    const TaskList tasks = m_store->taskList().tasks();
    QVERIFY(m_ai->answerPriority(QList<QUuid>{tasks.at(0).id, tasks.at(2).id, tasks.at(1).id}));
    // Left unanswered on purpose, so the picture is taken with a request still open.
    type(u"ほかに気をつけることは？"_s);

    // Let the layouts settle, as they do before the window is painted.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
    auto *transcript = control<QScrollArea>(u"transcript"_s);
    transcript->verticalScrollBar()->setValue(transcript->verticalScrollBar()->maximum());
    // QImage::save() does not create directories. The picture is saved before it is compared, so
    // it is there to look at when the comparison fails.
    QDir().mkpath(QStringLiteral(KESTRANE_RENDER_DIR));
    const QImage image = m_controller->window()->grab().toImage();
    QVERIFY(image.save(QStringLiteral(KESTRANE_RENDER_DIR) + u"/ai-chat.png"_s));
    const QString problem = RenderReference::compare(image, u"ai-chat.png"_s);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// Creates the QApplication that widgets need and runs the tests. The .moc file has to be included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestAIChatWindow)
#include "TestAIChatWindow.moc"
