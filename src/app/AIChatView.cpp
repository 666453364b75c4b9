/*
 * Builds the AI chat pane and runs one request to the assistant at a time. Text typed in the
 * composer or set by the next-step button goes through send(), which picks a sort proposal, a
 * split proposal or a plain question by keyword. Each request sets the busy state, and its
 * callback adds a reply to the transcript and clears that state. A proposal is held as pending and
 * shown as a card; the store's task list changes only when the card's confirm callback reaches
 * applyProposal(). m_draft, m_isSending and m_pendingProposal hold the state that the widgets
 * mirror.
 */
#include "AIChatView.h"

#include "AIAssistant.h"
#include "AIResult.h"
#include "ActivityIndicator.h"
#include "ChatComposerEdit.h"
#include "FocusStore.h"
#include "LineLimitedLabel.h"
#include "MessageBubble.h"
#include "PanelTheme.h"
#include "ProposalCard.h"
#include "StoreSettings.h"
#include "SymbolPushButton.h"
#include "TaskListState.h"
#include "WindowStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kWelcome = u"TODOを見ながら、優先順位・分割・次にやる一手を一緒に整理できます。"_s;
// Goes through send() like typed text, so it must hold none of the words isSortIntent() and
// isSplitIntent() look for. With 優先 in it, for example, the button would ask for a reordering
// instead of an answer.
const QString kNextStepQuestion = u"今のTODOを見て、最初にやるべき1つと理由を短く教えて"_s;

// Widgets that go away while one of their own signals is being delivered (a card's button, for example)
// are detached at once and deleted when control is back in the event loop.
void retire(QWidget *widget)
{
    // Hidden first, because a widget without a parent is a top-level window. From the detaching
    // on, no parent deletes it, so deleteLater() is what frees it.
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

// A layout on `box` that reaches its edges, its items `spacing` apart.
template<typename Layout>
Layout *flushLayout(QWidget *box, int spacing)
{
    // Constructing the layout with `box` installs it there, so `box` must not have a layout yet.
    auto *layout = new Layout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QPushButton *quickActionButton(const QString &symbol, const QString &text, const QString &name,
                               QWidget *parent)
{
    auto *button = new SymbolPushButton(symbol, text, parent);
    button->setObjectName(name);
    button->setFont(WindowStyle::sizedFont(12));
    button->setAutoDefault(false);
    return button;
}

} // namespace

AIChatView::AIChatView(FocusStore *store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
{
    setMinimumSize(380, 430);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    // The four part builders create the member widgets that the rest of the class uses without
    // null checks, so they run before refreshHeader(), appendMessage() and refreshControls(). The
    // transcript alone has a stretch factor and takes the spare height.
    column->addWidget(header());
    column->addWidget(quickActions());
    column->addWidget(transcript(), 1);
    column->addWidget(composer());

    connect(&m_store->settings(), &StoreSettings::openRouterModelChanged, this, &AIChatView::refreshHeader);
    connect(&m_store->settings(), &StoreSettings::mediumGoalChanged, this, &AIChatView::refreshHeader);
    // The connections report later changes only; this call fills in the values the settings hold
    // now.
    refreshHeader();

    appendMessage(AIChatMessage::Role::assistant, kWelcome);
    refreshControls();
}

// ---- Parts of the view ----------------------------------------------------------------------------------

QWidget *AIChatView::header()
{
    auto *box = new QWidget(this);
    auto *column = flushLayout<QVBoxLayout>(box, 4);

    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    QFont titleFont = WindowStyle::sizedFont(15);
    titleFont.setWeight(QFont::DemiBold);
    // Sizes the symbol to the title's line height, so the two stay matched if the title font
    // changes.
    const int symbolSize = QFontMetrics(titleFont).height();
    auto *brain = new QLabel(box);
    brain->setPixmap(
        WindowStyle::symbol(u"brain.head.profile"_s, PanelTheme::accent()).pixmap(symbolSize, symbolSize));
    row->addWidget(brain);
    auto *title = new QLabel(u"AI Copilot"_s, box);
    title->setFont(titleFont);
    row->addWidget(title);
    row->addStretch(1);
    m_model = new LineLimitedLabel(box);
    m_model->setObjectName(u"modelLabel"_s);
    m_model->setMaximumLines(1);
    m_model->setTextFont(WindowStyle::smallCaptionFont());
    m_model->setTextColor(WindowStyle::secondaryText());
    m_model->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_model, 1);
    column->addLayout(row);

    m_goal = new LineLimitedLabel(box);
    m_goal->setObjectName(u"goalLabel"_s);
    m_goal->setMaximumLines(2);
    m_goal->setTextFont(WindowStyle::captionFont());
    m_goal->setTextColor(WindowStyle::secondaryText());
    column->addWidget(m_goal);
    return box;
}

QWidget *AIChatView::quickActions()
{
    auto *box = new QWidget(this);
    auto *row = flushLayout<QHBoxLayout>(box, 8);

    QPushButton *sort = quickActionButton(u"arrow.up.arrow.down"_s, u"並べ替え"_s, u"sortQuickAction"_s, box);
    connect(sort, &QPushButton::clicked, this, &AIChatView::requestSortProposal);
    QPushButton *split = quickActionButton(u"list.bullet.indent"_s, u"NOW分割"_s, u"splitQuickAction"_s, box);
    connect(split, &QPushButton::clicked, this, &AIChatView::requestSubtaskProposal);
    QPushButton *next = quickActionButton(u"scope"_s, u"次の一手"_s, u"nextStepQuickAction"_s, box);
    // Replaces whatever the user had typed with the fixed question. The button is disabled while a
    // request runs, so send() does not stop at its busy check and leave the question in the
    // composer.
    connect(next, &QPushButton::clicked, this, [this] {
        setDraft(kNextStepQuestion);
        send();
    });
    // refreshControls() enables and disables the buttons through this list; a button left out of
    // it would stay clickable during a request.
    m_quickActions = {sort, split, next};
    for (QPushButton *button : std::as_const(m_quickActions))
        row->addWidget(button);
    row->addStretch(1);
    return box;
}

QWidget *AIChatView::transcript()
{
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"transcript"_s);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setMinimumHeight(220);

    // Has no parent until setWidget() below hands it to the scroll area. Bubbles and cards are
    // later parented to it through m_scroll->widget().
    auto *content = new QWidget;
    content->setObjectName(u"transcriptContent"_s);
    auto *column = flushLayout<QVBoxLayout>(content, 8);

    // Messages and the proposal get layouts of their own inside the column. A bubble appended
    // later therefore lands above the card and the busy row, with no insert position to work out.
    m_messagesColumn = new QVBoxLayout;
    m_messagesColumn->setSpacing(8);
    column->addLayout(m_messagesColumn);

    m_proposalSlot = new QVBoxLayout;
    m_proposalSlot->setSpacing(0);
    column->addLayout(m_proposalSlot);

    m_busyRow = new QWidget(content);
    m_busyRow->setObjectName(u"busyRow"_s);
    auto *busy = new QHBoxLayout(m_busyRow);
    busy->setContentsMargins(0, 6, 0, 6);
    busy->setSpacing(6);
    busy->addWidget(new ActivityIndicator(m_busyRow));
    m_busyText = WindowStyle::makeCaption(QString(), m_busyRow);
    m_busyText->setObjectName(u"busyText"_s);
    m_busyText->setWordWrap(false);
    busy->addWidget(m_busyText, 1);
    // A hidden widget takes no room in its layout, so the row leaves no gap while nothing is being
    // asked.
    m_busyRow->hide();
    column->addWidget(m_busyRow);
    // Takes up the height left over, which keeps a short conversation at the top instead of
    // spreading its bubbles out.
    column->addStretch(1);

    m_scroll->setWidget(content);
    return m_scroll;
}

QWidget *AIChatView::composer()
{
    auto *box = new QWidget(this);
    auto *row = flushLayout<QHBoxLayout>(box, 8);

    m_composer = new ChatComposerEdit(box);
    // The style sheet below selects by this name, so the two must change together; the same holds
    // for the send button.
    m_composer->setObjectName(u"composer"_s);
    m_composer->setPlaceholderText(u"AIに相談"_s);
    m_composer->setFont(WindowStyle::sizedFont(13));
    m_composer->setStyleSheet(
        u"ChatComposerEdit#composer { border: 1px solid rgba(0, 0, 0, 45); border-radius: 6px; "
        u"background-color: palette(base); padding: 0px 3px; }"
        u"ChatComposerEdit#composer:focus { border: 1px solid %1; }"_s.arg(PanelTheme::accent().name()));
    // Keeps m_draft equal to the visible text. The handler ends in refreshControls(), which uses
    // m_sendButton, created further down, so the composer's text must not be changed before that
    // button exists.
    connect(m_composer, &QTextEdit::textChanged, this, [this] {
        m_draft = m_composer->toPlainText();
        refreshControls();
    });
    connect(m_composer, &ChatComposerEdit::submitted, this, &AIChatView::send);
    row->addWidget(m_composer, 1, Qt::AlignBottom);

    m_sendButton = new QPushButton(box);
    m_sendButton->setObjectName(u"sendButton"_s);
    m_sendButton->setIcon(WindowStyle::symbol(u"paperplane.fill"_s, Qt::white));
    m_sendButton->setIconSize(QSize(16, 16));
    m_sendButton->setFixedSize(32, 30);
    m_sendButton->setToolTip(u"送信"_s);
    // The button shows only an icon, so this is the name a screen reader has for it.
    m_sendButton->setAccessibleName(u"送信"_s);
    m_sendButton->setAutoDefault(false);
    m_sendButton->setStyleSheet(
        u"QPushButton#sendButton { background-color: %1; border: none; border-radius: 6px; }"
        u"QPushButton#sendButton:pressed { background-color: %2; }"
        u"QPushButton#sendButton:disabled { background-color: rgba(128, 128, 128, 90); }"_s.arg(
            PanelTheme::accent().name(), PanelTheme::accent().darker(120).name()));
    connect(m_sendButton, &QPushButton::clicked, this, &AIChatView::send);
    row->addWidget(m_sendButton, 0, Qt::AlignBottom);
    return box;
}

// ---- Conversation -------------------------------------------------------------------------------------

void AIChatView::send()
{
    // The busy check is needed although the send button is disabled during a request: the
    // composer's submitted signal comes here without passing the button. A draft refused here
    // stays in the composer.
    const QString text = m_draft.trimmed();
    if (text.isEmpty() || m_isSending)
        return;
    appendMessage(AIChatMessage::Role::user, text);
    setDraft(QString());
    // Sort is tested first, so a text that matches both, such as 優先順位を決めて分割して, asks for a sort
    // proposal.
    if (isSortIntent(text))
        requestSortProposal();
    else if (isSplitIntent(text))
        requestSubtaskProposal();
    else
        askGeneralQuestion(text);
}

// Plain substring tests: any mention of 優先 counts, so a question like 何を優先すべき？ also leads to a
// sort proposal, and "Sorted" matches as well as "sort".
bool AIChatView::isSortIntent(const QString &text)
{
    return text.contains(u"並べ替"_s) || text.contains(u"sort"_s, Qt::CaseInsensitive) ||
           text.contains(u"ソート"_s) || text.contains(u"優先"_s);
}

bool AIChatView::isSplitIntent(const QString &text)
{
    return text.contains(u"分割"_s) || text.contains(u"サブタスク"_s) ||
           text.contains(u"split"_s, Qt::CaseInsensitive);
}

void AIChatView::askGeneralQuestion(const QString &text)
{
    // The busy state is set before the request is made, so that even a callback run at once would
    // find it set and endSending() would have the last word. The two proposal requests keep the
    // same order.
    beginSending(u"AIが回答を作成中..."_s);
    m_store->assistant().askAssistant(text, this, [this](const AIResult<QString> &result) {
        if (result.ok())
            appendMessage(AIChatMessage::Role::assistant, result.value());
        else
            appendMessage(
                AIChatMessage::Role::assistant,
                u"AIに接続できませんでした。設定画面でOpenRouter APIキーを取り込んでからもう一度試してください。"_s);
        endSending();
    });
}

void AIChatView::requestSortProposal()
{
    if (m_isSending)
        return;
    // Drops an earlier card first, so an outdated proposal cannot be confirmed while the new one
    // is being worked out, nor remain if the request fails.
    setPendingProposal(std::nullopt);
    beginSending(u"TODOの優先順位を検討中..."_s);
    m_store->assistant().proposePriorityOrderWithLLM(this, [this](const AIResult<QList<QUuid>> &result) {
        if (result.ok()) {
            const QList<QUuid> &ids = result.value();
            QStringList titles;
            const TaskList &tasks = m_store->taskList().tasks();
            for (const QUuid &id : ids) {
                // Titles are looked up in the list as it is when the answer arrives. An id whose
                // task is gone adds no title but stays in the Sort action: for ids a, b, c with b
                // deleted, the card shows two titles and the action carries three ids.
                const auto task = std::find_if(tasks.cbegin(), tasks.cend(),
                                               [&id](const TaskItem &t) { return t.id == id; });
                if (task != tasks.cend())
                    titles.append(task->title);
            }
            setPendingProposal(AIActionProposal{QUuid::createUuid(), u"この順番で並べ替えますか？"_s,
                                                u"目標とNOWを見て、上から着手しやすい順に並べています。"_s,
                                                titles, u"はい、反映"_s, AIActionProposal::Sort{ids}});
            appendMessage(AIChatMessage::Role::assistant,
                          u"並べ替え案を作りました。内容を確認してから反映できます。"_s);
        } else if (result.error().sorterError() == OpenRouterSorterError::notEnoughTasks) {
            appendMessage(AIChatMessage::Role::assistant, u"並べ替えるには未完了TODOが2つ以上必要です。"_s);
        } else {
            appendMessage(AIChatMessage::Role::assistant,
                          u"並べ替え案を作れませんでした。APIキーとモデル設定を確認してください。"_s);
        }
        endSending();
    });
}

void AIChatView::requestSubtaskProposal()
{
    if (m_isSending)
        return;
    // Unlike the sort request, the preconditions are checked here, before the busy state is set;
    // the early returns therefore need no endSending() and leave a pending card in place.
    const std::optional<TaskItem> task = m_store->taskList().activeTask();
    if (!task) {
        appendMessage(AIChatMessage::Role::assistant, u"NOWに固定されたTODOがまだありません。"_s);
        return;
    }
    // Subtasks are one level deep: a NOW subtask cannot take subtasks of its own, and splitting its parent
    // instead would replace the subtask the user is working on.
    if (!task->isTopLevel()) {
        appendMessage(AIChatMessage::Role::assistant,
                      u"NOWのTODOはサブタスクのため、これ以上分割できません。"_s);
        return;
    }
    setPendingProposal(std::nullopt);
    beginSending(u"NOWの分割案を検討中..."_s);
    // Copied for the callback, which runs with the id and title the task had when asked for, even
    // if NOW has moved to another task since.
    const TaskItem parent = *task;
    m_store->assistant().proposeSubtasksWithLLM(
        parent, this, [this, parent](const AIResult<QStringList> &result) {
            if (result.ok()) {
                setPendingProposal(AIActionProposal{QUuid::createUuid(), u"このサブタスクを追加しますか？"_s,
                                                    u"「"_s + parent.title + u"」の下に追加します。"_s,
                                                    result.value(), u"はい、追加"_s,
                                                    AIActionProposal::Split{parent.id, result.value()}});
                appendMessage(AIChatMessage::Role::assistant,
                              u"分割案を作りました。内容を確認してからTODOに追加できます。"_s);
            } else {
                appendMessage(AIChatMessage::Role::assistant,
                              u"分割案を作れませんでした。APIキーとモデル設定を確認してください。"_s);
            }
            endSending();
        });
}

// `proposal` refers to the copy held by the card's callback, not to m_pendingProposal, which is
// reset at the end of this call. For a split, `before` is a copy of the list, because a reference
// could follow the insertion and compare equal.
void AIChatView::applyProposal(const AIActionProposal &proposal)
{
    if (const auto *split = std::get_if<AIActionProposal::Split>(&proposal.action)) {
        // The store ignores a parent that is gone or has become a subtask and titles that are all blank;
        // only a changed list means subtasks were added.
        const TaskList before = m_store->taskList().tasks();
        m_store->taskList().insertSubtasks(split->titles, split->taskID);
        if (m_store->taskList().tasks() != before) {
            m_store->setSortStatus(u"AIのサブタスクを追加しました"_s);
            appendMessage(AIChatMessage::Role::assistant, u"サブタスクをメイン画面に追加しました。"_s);
        } else {
            appendMessage(
                AIChatMessage::Role::assistant,
                u"サブタスクは追加されませんでした。分割元のTODOが見つからないか、追加できる項目がありません。"_s);
        }
    } else if (const auto *sort = std::get_if<AIActionProposal::Sort>(&proposal.action)) {
        m_store->taskList().applyPriorityOrder(sort->ids);
        m_store->setSortStatus(u"AIの提案を反映しました"_s);
        appendMessage(AIChatMessage::Role::assistant, u"並べ替えをメイン画面に反映しました。"_s);
    }
    // Reached on every path, so the card also closes when no subtask was added.
    setPendingProposal(std::nullopt);
}

void AIChatView::cancelProposal(const AIActionProposal &)
{
    setPendingProposal(std::nullopt);
    appendMessage(AIChatMessage::Role::assistant, u"提案は反映せずに閉じました。"_s);
}

// ---- State and drawing --------------------------------------------------------------------------------

void AIChatView::appendMessage(AIChatMessage::Role role, const QString &text)
{
    const AIChatMessage message = AIChatMessage::make(role, text);
    m_messages.append(message);
    // Needs transcript() to have run, as the bubble's parent and column come from there.
    auto *bubble = new MessageBubble(message, m_scroll->widget());
    m_messagesColumn->addWidget(bubble);
    bubble->show();
}

void AIChatView::setPendingProposal(std::optional<AIActionProposal> proposal)
{
    m_pendingProposal = std::move(proposal);
    // takeAt() hands over the layout item, but deleting the item does not delete its widget. The
    // widget is retired instead, because this often runs inside a click on that very card, whose
    // callback must outlive the call.
    while (QLayoutItem *item = m_proposalSlot->takeAt(0)) {
        if (item->widget())
            retire(item->widget());
        delete item;
    }
    if (m_pendingProposal) {
        // Each callback captures its own copy, so it acts on the proposal its card shows, whatever
        // m_pendingProposal holds by then.
        const AIActionProposal shown = *m_pendingProposal;
        auto *card = new ProposalCard(
            shown, [this, shown] { applyProposal(shown); }, [this, shown] { cancelProposal(shown); },
            m_scroll->widget());
        m_proposalSlot->addWidget(card);
        card->show();
    }
}

void AIChatView::beginSending(const QString &activity)
{
    // Must be paired with one endSending() on every path of the callback; otherwise the quick
    // actions and sending stay blocked.
    m_isSending = true;
    m_activityText = activity;
    m_busyText->setText(m_activityText.isEmpty() ? u"考え中..."_s : m_activityText);
    m_busyRow->show();
    refreshControls();
}

void AIChatView::endSending()
{
    m_isSending = false;
    m_activityText.clear();
    m_busyRow->hide();
    refreshControls();
}

void AIChatView::setDraft(const QString &text)
{
    m_draft = text;
    // Skipping an equal text keeps the cursor and undo history, which setPlainText() resets. No
    // textChanged comes in that case, hence the explicit refresh below.
    if (m_composer->toPlainText() != text)
        m_composer->setPlainText(text);
    refreshControls();
}

void AIChatView::refreshHeader()
{
    m_model->setText(m_store->settings().openRouterModel());
    // The label is held to one line, so the tooltip gives the model name in full.
    m_model->setToolTip(m_store->settings().openRouterModel());
    const QString goal = m_store->settings().mediumGoal();
    m_goal->setText(goal);
    m_goal->setVisible(!goal.isEmpty());
}

void AIChatView::refreshControls()
{
    for (QPushButton *button : std::as_const(m_quickActions))
        button->setEnabled(!m_isSending);
    // Trims as send() does, so a draft of spaces alone leaves the button disabled.
    m_sendButton->setEnabled(!m_isSending && !m_draft.trimmed().isEmpty());
}
