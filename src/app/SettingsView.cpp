/*
 * Builds the settings form as four scrolling tabs and keeps its controls in step with the parts of
 * the store. Most controls come from the bound helpers, which connect both ways: user input goes
 * to a setter, and the part's change signal brings the value back to the control. The counts and
 * the blocked-app rows are instead refreshed by updateCounts() and rebuildBlockedApps(), which
 * write to widgets the tab builders leave in members. The tabs therefore have to be built before
 * either method runs. Edits go to the store as they are made; there is no separate apply step.
 */
#include "SettingsView.h"

#include "AIAssistant.h"
#include "AIProvider.h"
#include "ApiKeySetting.h"
#include "BlockedAppEntry.h"
#include "BlockedAppRow.h"
#include "DesktopEntry.h"
#include "FocusStore.h"
#include "FocusedWheelFilter.h"
#include "PlatformInfo.h"
#include "PomodoroCountdown.h"
#include "SavedSettings.h"
#include "SettingsSection.h"
#include "StoreSettings.h"
#include "SymbolPushButton.h"
#include "TaskListState.h"
#include "ToggleSwitch.h"
#include "WindowStyle.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A minimum rather than a fixed width: short labels get the same column so their controls line up,
// while a longer label widens its own row instead of being cut.
constexpr int kFieldLabelWidth = 130;

// Binds a switch to a Boolean property of a store part: a user's click writes the property, and every change
// of the property, wherever it comes from, moves the switch. Programmatic moves never write back, so an
// outside change is not saved a second time.
template<typename Part, typename Getter, typename Setter, typename Signal>
ToggleSwitch *boundSwitch(const QString &text, const QString &name, Part *store, Getter get, Setter set,
                          Signal changed, QWidget *parent)
{
    auto *toggle = new ToggleSwitch(text, parent);
    toggle->setObjectName(name);
    toggle->setChecked((store->*get)());
    // clicked comes from a click and not from setChecked(), which is what keeps the second
    // connection from writing back. Each connection names its receiver as context, so it ends when
    // that object is destroyed.
    QObject::connect(toggle, &QAbstractButton::clicked, store, [store, set](bool on) { (store->*set)(on); });
    QObject::connect(store, changed, toggle, [toggle, store, get] { toggle->setChecked((store->*get)()); });
    return toggle;
}

// A stepper over the minutes of a saved setting, within the setting's own range.
template<typename Part, typename Getter, typename Setter, typename Signal>
QSpinBox *boundStepper(const QString &prefix, const QString &name, const BoundedSetting<Part> &setting,
                       Part *store, Getter get, Setter set, Signal changed, QWidget *parent)
{
    auto *stepper = new QSpinBox(parent);
    stepper->setObjectName(name);
    // The range has to be set before the value. A new spin box accepts 0 to 99, so a stored 120
    // would be cut to 99 if it were set first.
    stepper->setRange(setting.minimum(), setting.maximum());
    stepper->setSingleStep(1);
    stepper->setPrefix(prefix);
    stepper->setSuffix(u" 分"_s);
    stepper->setValue((store->*get)());
    stepper->setMinimumWidth(140);
    // Unlike a button's clicked, valueChanged also fires for setValue(), so the comparison stops
    // the echo. If the store moves from 25 to 30, the connection below sets the stepper to 30,
    // this lambda runs with 30, finds 30 in the store and writes nothing.
    QObject::connect(stepper, &QSpinBox::valueChanged, store, [store, get, set](int minutes) {
        if ((store->*get)() != minutes)
            (store->*set)(minutes);
    });
    QObject::connect(store, changed, stepper, [stepper, store, get] { stepper->setValue((store->*get)()); });
    return stepper;
}

// Binds a line edit to a text property of a store part. textEdited fires for the user's edits but
// not for setText(), so each edit is written to the store at once while programmatic changes are
// not written back.
template<typename Part, typename Getter, typename Setter, typename Signal>
QLineEdit *boundField(const QString &name, Part *store, Getter get, Setter set, Signal changed,
                      QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setText((store->*get)());
    QObject::connect(field, &QLineEdit::textEdited, store,
                     [store, set](const QString &text) { (store->*set)(text); });
    // While the user types, the store's signal comes back with the text the field already shows.
    // Calling setText() then would move the cursor to the end, so an edit in the middle of a word
    // would jump after the first letter. Only a differing value, such as one set elsewhere,
    // replaces the text.
    QObject::connect(store, changed, field, [field, store, get] {
        const QString value = (store->*get)();
        if (field->text() != value)
            field->setText(value);
    });
    return field;
}

// Puts a label in front of a control that takes the remaining width. The returned layout has no
// parent yet, so the caller must add it to a section, which then owns it; `parent` is used for the
// label alone.
QHBoxLayout *labelledRow(const QString &label, QWidget *control, QWidget *parent)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    auto *text = new QLabel(label, parent);
    text->setTextFormat(Qt::PlainText);
    text->setMinimumWidth(kFieldLabelWidth);
    text->setBuddy(control);
    row->addWidget(text);
    row->addWidget(control, 1);
    return row;
}

// A control at its own width at the start of a row.
QHBoxLayout *leadingRow(QWidget *control)
{
    auto *row = new QHBoxLayout;
    row->addWidget(control);
    row->addStretch(1);
    return row;
}

} // namespace

// `store` is dereferenced during construction and captured as a raw pointer by the controls'
// connections, so it must not be null and has to outlive the view.
SettingsView::SettingsView(FocusStore *store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
{
    setMinimumSize(520, 460);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 18);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"settingsTabs"_s);
    m_tabs->setDocumentMode(true);
    m_tabs->addTab(makeGeneralTab(), WindowStyle::symbol(u"gearshape"_s, WindowStyle::primaryText()),
                   u"一般"_s);
    m_tabs->addTab(makeIntegrationsTab(), WindowStyle::symbol(u"link"_s, WindowStyle::primaryText()),
                   u"連携"_s);
    m_tabs->addTab(makeAutomationTab(), WindowStyle::symbol(u"wand.and.stars"_s, WindowStyle::primaryText()),
                   u"自動化"_s);
    m_tabs->addTab(makeFocusGuardTab(), WindowStyle::symbol(u"shield"_s, WindowStyle::primaryText()),
                   u"ガード"_s);
    layout->addWidget(m_tabs);

    // Both signals lead to a full re-read of the store, so the slots need no details of what
    // changed.
    connect(&m_store->taskList(), &TaskListState::tasksChanged, this, &SettingsView::updateCounts);
    connect(&m_store->settings(), &StoreSettings::blockedAppsChanged, this,
            &SettingsView::rebuildBlockedApps);
    // The signals report later changes only, so the first fill is done by hand. It must come after
    // the tabs: the labels are created in makeGeneralTab() and the row container in
    // makeFocusGuardTab().
    updateCounts();
    rebuildBlockedApps();
}

// Stacks the sections in one column inside a scroll area. The sections arrive without a parent and
// are adopted by `content` when they enter its layout; the scroll area then owns `content`, and
// the tab widget takes over the returned page.
QWidget *SettingsView::makeForm(const QList<QWidget *> &sections)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(2, 14, 2, 6);
    column->setSpacing(18);
    for (QWidget *section : sections)
        column->addWidget(section);
    // Spare height goes to this stretch, so the sections stay together at the top of a tall window
    // instead of spreading out.
    column->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport, so rows grow and shrink with the window and
    // only vertical scrolling is offered.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    // setWidget() switches background filling on for the widget it receives, so this has to come
    // after it. With the viewport and the content both unfilled, the window's own background shows
    // behind the sections.
    content->setAutoFillBackground(false);
    // Runs after the sections have been added, because the search starts from `content` and their
    // controls must already be below it.
    FocusedWheelFilter::installOnControlsIn(content);
    return scroll;
}

// Builds the startup, timer, menu bar, statistics and debug sections. The two statistics labels
// are created empty and kept in members; updateCounts() gives them their text.
QWidget *SettingsView::makeGeneralTab()
{
    FocusStore *store = m_store;

    auto *startup = new SettingsSection(u"起動"_s);
    startup->addRow(boundSwitch(u"ログイン時に起動"_s, u"launchAtLoginSwitch"_s, &store->settings(),
                                &StoreSettings::launchAtLogin, &StoreSettings::setLaunchAtLogin,
                                &StoreSettings::launchAtLoginChanged, startup));
    QLabel *loginStatus = startup->addCaption(store->settings().loginItemStatus());
    loginStatus->setObjectName(u"loginItemStatusCaption"_s);
    // An empty status hides the caption, so it leaves no blank line in the group. The same test is
    // repeated on each change, which lets the caption appear or vanish while the window is open.
    loginStatus->setVisible(!store->settings().loginItemStatus().isEmpty());
    connect(&store->settings(), &StoreSettings::loginItemStatusChanged, loginStatus, [loginStatus, store] {
        loginStatus->setText(store->settings().loginItemStatus());
        loginStatus->setVisible(!store->settings().loginItemStatus().isEmpty());
    });
    // The autostart entry keeps pointing at the binary it was made for; an installed one does not move.
    QLabel *install = startup->addCaption(QString());
    install->setObjectName(u"installCaption"_s);
    // addCaption() shows its text as plain text, in which the span tag would be visible to the
    // user. The caption is therefore added empty, switched to rich text and only then given its
    // markup.
    install->setTextFormat(Qt::RichText);
    install->setText(u"安定動作のため <span style=\"font-family: monospace\">/usr/local/bin/kestrane</span> "
                     u"へのインストールを推奨（make install）。"_s);

    auto *pomodoro = new SettingsSection(u"ポモドーロ"_s);
    // The limits come from the same SavedSettings entry that describes the stored value, so the
    // stepper cannot offer a number outside the setting's range. The setting's template argument
    // must match the store part passed with it, or the call does not compile.
    pomodoro->addLayoutRow(leadingRow(boundStepper(
        u"作業: "_s, u"workDurationStepper"_s, SavedSettings::workDurationMinutes, &store->countdown(),
        &PomodoroCountdown::workDurationMinutes, &PomodoroCountdown::setWorkDurationMinutes,
        &PomodoroCountdown::workDurationMinutesChanged, pomodoro)));
    pomodoro->addLayoutRow(leadingRow(boundStepper(
        u"休憩: "_s, u"breakDurationStepper"_s, SavedSettings::breakDurationMinutes, &store->countdown(),
        &PomodoroCountdown::breakDurationMinutes, &PomodoroCountdown::setBreakDurationMinutes,
        &PomodoroCountdown::breakDurationMinutesChanged, pomodoro)));
    pomodoro->addCaption(
        u"作業完了後は自動で休憩タイマーに入ります。休憩中はヘッダーのスキップで作業に戻れます。"_s);
    auto *timerButtons = new QHBoxLayout;
    auto *startBreak = new QPushButton(u"休憩をセット"_s, pomodoro);
    startBreak->setObjectName(u"startBreakButton"_s);
    // These two buttons act on the countdown itself, unlike the steppers above, which change the
    // configured durations.
    connect(startBreak, &QPushButton::clicked, store, [store] { store->countdown().startBreakSession(); });
    auto *resetWork = new QPushButton(u"作業へリセット"_s, pomodoro);
    resetWork->setObjectName(u"resetPomodoroButton"_s);
    connect(resetWork, &QPushButton::clicked, store, [store] { store->countdown().resetPomodoro(); });
    timerButtons->addWidget(startBreak);
    timerButtons->addWidget(resetWork);
    timerButtons->addStretch(1);
    pomodoro->addLayoutRow(timerButtons);

    auto *menubar = new SettingsSection(u"メニューバー / 追い込み"_s);
    menubar->addRow(boundSwitch(u"メニューバーに残り時間を表示"_s, u"menubarTimerSwitch"_s,
                                &store->countdown(), &PomodoroCountdown::alwaysShowMenubarTimer,
                                &PomodoroCountdown::setAlwaysShowMenubarTimer,
                                &PomodoroCountdown::alwaysShowMenubarTimerChanged, menubar));
    menubar->addRow(boundSwitch(u"あと5分・1分のやさしいリマインド"_s, u"sprintNudgesSwitch"_s,
                                &store->countdown(), &PomodoroCountdown::sprintNudgesEnabled,
                                &PomodoroCountdown::setSprintNudgesEnabled,
                                &PomodoroCountdown::sprintNudgesEnabledChanged, menubar));
    menubar->addCaption(
        u"「急げ」ではなく「区切る合図」として、作業中だけ静かに知らせます。うざいときはオフにできます。"_s);

    auto *statistics = new SettingsSection(u"統計"_s);
    // The value labels are right-aligned because labelledRow() stretches them over the rest of the
    // row; the numbers then line up at its right edge.
    m_completedToday = new QLabel(statistics);
    m_completedToday->setObjectName(u"completedTodayValue"_s);
    m_completedToday->setTextFormat(Qt::PlainText);
    m_completedToday->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    statistics->addLayoutRow(labelledRow(u"今日の完了"_s, m_completedToday, statistics));
    m_openTasks = new QLabel(statistics);
    m_openTasks->setObjectName(u"openTaskValue"_s);
    m_openTasks->setTextFormat(Qt::PlainText);
    m_openTasks->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    statistics->addLayoutRow(labelledRow(u"未完了（トップ）"_s, m_openTasks, statistics));

    auto *debug = new SettingsSection(u"デバッグ"_s);
    debug->addCaption(u"ログ確認: journalctl --user -t "_s + PlatformInfo::applicationId())
        ->setObjectName(u"logCaption"_s);
    debug->addCaption(u"詳細ログ: KESTRANE_DEBUG=1 または起動引数 --verbose"_s);
    QLabel *subsystem = debug->addCaption(u"subsystem: "_s + PlatformInfo::applicationId());
    subsystem->setObjectName(u"subsystemCaption"_s);
    subsystem->setFont(WindowStyle::smallCaptionFont());
    WindowStyle::setTextColour(subsystem, WindowStyle::tertiaryText());
    // The id can be selected with the mouse or keyboard and copied, for example into the
    // journalctl command above, which filters by the same id.
    subsystem->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    return makeForm({startup, pomodoro, menubar, statistics, debug});
}

// Builds the provider, key and model rows and the switches for the other integrations. The text
// fields all go through boundField(), so the key field also follows changes of the stored key that
// are made elsewhere.
QWidget *SettingsView::makeIntegrationsTab()
{
    FocusStore *store = m_store;

    auto *api = new SettingsSection(u"API"_s);
    auto *provider = new QComboBox(api);
    provider->setObjectName(u"providerPicker"_s);
    // Each item carries its enum value as data. Both directions look the provider up by that
    // value, so the order of the list does not matter and need not match the enum's numbers.
    for (AIProvider option : AIProviders::allCases())
        provider->addItem(AIProviders::rawValue(option), static_cast<int>(option));
    // findData() returns -1 for a provider that is not in the list, and setting index -1 leaves
    // the box without a selection instead of showing a wrong one.
    auto showProvider = [provider, store] {
        provider->setCurrentIndex(
            provider->findData(static_cast<int>(store->settings().selectedAIProvider())));
    };
    showProvider();
    // activated reports a choice made by the user and is not emitted by setCurrentIndex(), so
    // showProvider() can run on each store change without writing the provider back.
    connect(provider, &QComboBox::activated, store, [provider, store](int index) {
        store->settings().setSelectedAIProvider(AIProvider(provider->itemData(index).toInt()));
    });
    connect(&store->settings(), &StoreSettings::selectedAIProviderChanged, provider, showProvider);
    api->addLayoutRow(labelledRow(u"AI Provider"_s, provider, api));

    QLineEdit *key =
        boundField(u"apiKeyField"_s, &store->apiKey(), &ApiKeySetting::apiKeyOverride,
                   &ApiKeySetting::setApiKeyOverride, &ApiKeySetting::apiKeyOverrideChanged, api);
    // The key is a secret: masked, and neither copied nor dragged out of the field.
    key->setEchoMode(QLineEdit::Password);
    key->setPlaceholderText(u"API Key"_s);
    key->setClearButtonEnabled(false);
    api->addLayoutRow(labelledRow(u"API Key"_s, key, api));

    auto *importRow = new QHBoxLayout;
    importRow->setSpacing(10);
    auto *import = new SymbolPushButton(u"key"_s, u"1Passwordから取り込む"_s, api);
    import->setObjectName(u"importKeyButton"_s);
    // The click only starts the import. Its outcome reaches this tab through signals: the caption
    // below follows apiImportStatus, and the key field follows apiKeyOverride.
    connect(import, &QPushButton::clicked, store,
            [store] { store->apiKey().importOpenRouterKeyFromOnePassword(); });
    importRow->addWidget(import);
    QLabel *importStatus = WindowStyle::makeCaption(store->apiKey().apiImportStatus(), api);
    importStatus->setObjectName(u"apiImportStatusCaption"_s);
    importStatus->setVisible(!store->apiKey().apiImportStatus().isEmpty());
    connect(&store->apiKey(), &ApiKeySetting::apiImportStatusChanged, importStatus, [importStatus, store] {
        importStatus->setText(store->apiKey().apiImportStatus());
        importStatus->setVisible(!store->apiKey().apiImportStatus().isEmpty());
    });
    importRow->addWidget(importStatus, 1);
    // While the status caption is hidden, its stretch factor has no effect, and this empty stretch
    // takes the spare width instead. The button thus stays at the start of the row whether or not
    // there is a status to show.
    importRow->addStretch(0);
    api->addLayoutRow(importRow);

    QLineEdit *model =
        boundField(u"modelField"_s, &store->settings(), &StoreSettings::openRouterModel,
                   &StoreSettings::setOpenRouterModel, &StoreSettings::openRouterModelChanged, api);
    model->setPlaceholderText(u"OpenRouter Model"_s);
    api->addLayoutRow(labelledRow(u"OpenRouter Model"_s, model, api));
    api->addCaption(
        u"TODO画面のSort/AIチャットは保存済みキーを使います。1Password取得はここで一度だけ実行してください。"
        u"空欄なら環境変数OPENROUTER_API_KEYを使います。"_s);

    auto *integrations = new SettingsSection(u"連携"_s);
    integrations->addRow(boundSwitch(u"Codex連携を有効化"_s, u"codexSwitch"_s, &store->settings(),
                                     &StoreSettings::codexIntegrationEnabled,
                                     &StoreSettings::setCodexIntegrationEnabled,
                                     &StoreSettings::codexIntegrationEnabledChanged, integrations));
    integrations->addRow(boundSwitch(u"ChatGPT連携を有効化"_s, u"chatGPTSwitch"_s, &store->settings(),
                                     &StoreSettings::chatGPTIntegrationEnabled,
                                     &StoreSettings::setChatGPTIntegrationEnabled,
                                     &StoreSettings::chatGPTIntegrationEnabledChanged, integrations));
    integrations->addRow(boundSwitch(u"Ollama連携を有効化"_s, u"ollamaSwitch"_s, &store->settings(),
                                     &StoreSettings::ollamaIntegrationEnabled,
                                     &StoreSettings::setOllamaIntegrationEnabled,
                                     &StoreSettings::ollamaIntegrationEnabledChanged, integrations));
    QLineEdit *ollama =
        boundField(u"ollamaField"_s, &store->settings(), &StoreSettings::ollamaBaseURL,
                   &StoreSettings::setOllamaBaseURL, &StoreSettings::ollamaBaseURLChanged, integrations);
    ollama->setPlaceholderText(u"Ollama Base URL"_s);
    integrations->addLayoutRow(labelledRow(u"Ollama Base URL"_s, ollama, integrations));
    integrations->addCaption(
        u"※ ChatGPT / Codex / Ollama の本実装は後回し（UIのみ）。現状の AI 機能は OpenRouter 経由です。"_s);

    return makeForm({api, integrations});
}

// Builds the sorting section, with a switch and a button, and a subtask section that holds nothing
// but help text.
QWidget *SettingsView::makeAutomationTab()
{
    FocusStore *store = m_store;

    auto *sorting = new SettingsSection(u"タスク整理"_s);
    sorting->addRow(boundSwitch(u"TODO追加後に自動で優先順に整列"_s, u"autoSortSwitch"_s, &store->settings(),
                                &StoreSettings::autoSortAfterAdding, &StoreSettings::setAutoSortAfterAdding,
                                &StoreSettings::autoSortAfterAddingChanged, sorting));
    auto *sort = new SymbolPushButton(u"arrow.up.arrow.down"_s, u"優先順位で自動整列"_s, sorting);
    sort->setObjectName(u"prioritizeButton"_s);
    // The button asks for a sort directly, whatever the state of the automatic sorting switch
    // above.
    connect(sort, &QPushButton::clicked, store, [store] { store->assistant().prioritizeTasksWithLLM(); });
    sorting->addLayoutRow(leadingRow(sort));
    sorting->addCaption(u"メイン画面の杖ボタンでも同じ整列を実行できます。"_s);

    auto *subtasks = new SettingsSection(u"サブタスク"_s);
    // A caption in the body's size: here the help is the whole section.
    QLabel *help =
        WindowStyle::makeCaption(u"各TODO行の「+フォルダ」または右クリック → サブタスクを追加で手動追加。"
                                 u"AI分割ボタンはLLMで3〜6個に分解します。"_s,
                                 subtasks);
    help->setFont(WindowStyle::sizedFont(12));
    subtasks->addRow(help);

    return makeForm({sorting, subtasks});
}

// Builds the guard switch and the frame around the blocked-app list. No rows are made here;
// rebuildBlockedApps() fills the list once the constructor has finished the tabs.
QWidget *SettingsView::makeFocusGuardTab()
{
    FocusStore *store = m_store;

    auto *guard = new SettingsSection(u"Focus Guard"_s);
    guard->addRow(boundSwitch(u"Focus Guardを有効化"_s, u"focusGuardSwitch"_s, &store->settings(),
                              &StoreSettings::isFocusGuardEnabled, &StoreSettings::setIsFocusGuardEnabled,
                              &StoreSettings::isFocusGuardEnabledChanged, guard));
    guard->addCaption(u"2段階: ①検知で警告 → ②約2.5秒後も継続ならアプリを隠します。"_s);

    auto *column = new QWidget(guard);
    column->setObjectName(u"blockedAppsColumn"_s);
    m_blockedAppsColumn = new QVBoxLayout(column);
    m_blockedAppsColumn->setContentsMargins(0, 0, 0, 0);
    m_blockedAppsColumn->setSpacing(8);
    // The rows live in a widget of their own, apart from the add button. A rebuild can then
    // replace all its row children, and an empty list can hide the whole widget, without touching
    // the button.
    m_blockedAppsRows = new QWidget(column);
    auto *rows = new QVBoxLayout(m_blockedAppsRows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    m_blockedAppsColumn->addWidget(m_blockedAppsRows);
    auto *add = new SymbolPushButton(u"plus.app"_s, u"アプリを追加"_s, column);
    add->setObjectName(u"addBlockedAppButton"_s);
    connect(add, &QPushButton::clicked, this, &SettingsView::chooseBlockedApp);
    m_blockedAppsColumn->addLayout(leadingRow(add));
    guard->addRow(column);
    guard->addCaption(u"アプリ本体を選ぶと、アイコンと名前で管理します。"_s);

    return makeForm({guard});
}

// Closing the window only hides it, so the view can be shown again much later. The login item's
// status may have been changed outside the application by then, and the counts are otherwise read
// only on tasksChanged, so both are refreshed on each show.
void SettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_store->settings().refreshLoginItemStatus();
    updateCounts();
}

// Reads both figures anew from the task list, so it can be called at any time after the tabs
// exist. A count of 3 is shown as "3 件", and zero is shown as a number too.
void SettingsView::updateCounts()
{
    m_completedToday->setText(QString::number(m_store->taskList().completedTodayCount()) + u" 件"_s);
    m_openTasks->setText(QString::number(m_store->taskList().openTaskCount()) + u" 件"_s);
}

// Replaces the rows with one per blocked app, in the order of the stored list. The cast relies on
// makeFocusGuardTab() having given the container a QVBoxLayout.
void SettingsView::rebuildBlockedApps()
{
    auto *rows = static_cast<QVBoxLayout *>(m_blockedAppsRows->layout());
    // The row whose remove button started this rebuild is still delivering its click, so old rows are
    // detached now and deleted once control is back in the event loop.
    const QList<BlockedAppRow *> oldRows =
        m_blockedAppsRows->findChildren<BlockedAppRow *>(Qt::FindDirectChildrenOnly);
    for (BlockedAppRow *row : oldRows) {
        rows->removeWidget(row);
        row->hide();
        // A row still waiting for its deferred deletion must not remain a child of the container.
        // If the list changes twice before the event loop runs, the second rebuild would otherwise
        // find and handle the same row again.
        row->setParent(nullptr);
        row->deleteLater();
    }
    const QList<BlockedApp> apps = m_store->settings().blockedApps();
    for (const BlockedApp &app : apps) {
        FocusStore *store = m_store;
        // The lambda holds its own copy of the app, since the loop variable refers into a local
        // list that is gone when the button is clicked. Removal goes by that value and not by row
        // number: with A, B and C listed, the row for B still removes B after A has gone.
        auto *row = new BlockedAppRow(
            app, [store, app] { store->settings().removeBlockedApp(app); }, m_blockedAppsRows);
        rows->addWidget(row);
        // A child created under a parent that is already on screen does not become visible with
        // it, so a row added while the tab is open is shown explicitly.
        row->show();
    }
    // A hidden widget is skipped by the layout, so with no blocked apps the add button moves up
    // and no gap is left above it.
    m_blockedAppsRows->setVisible(!apps.isEmpty());
}

// Keeps the directories that exist, each once and in their given order. If the locations are A, B,
// A and B is missing, the result is A alone. The order matters to chooseBlockedApp(), which opens
// in the last folder.
QStringList SettingsView::applicationFolders()
{
    QStringList folders;
    const QStringList locations = DesktopEntry::applicationDirectories();
    for (const QString &location : locations) {
        if (QDir(location).exists() && !folders.contains(location))
            folders.append(location);
    }
    return folders;
}

// Lets the user pick desktop entries in a dialog that does not block. open() returns at once, and
// the choice arrives later in addChosenApps(); cancelling emits no filesSelected, so the list
// stays as it was.
void SettingsView::chooseBlockedApp()
{
    const QStringList folders = applicationFolders();
    // The system folder holds nearly every application; the user's own folder is often empty.
    QString start = folders.isEmpty() ? QDir::homePath() : folders.constLast();

    auto *dialog = new QFileDialog(this, u"ブロックするアプリを選択"_s, start);
    // The dialog outlives this method, so it deletes itself on closing. Otherwise each use would
    // leave another hidden dialog behind as a child of the view.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(u"アプリケーション (*.desktop)"_s);
    // A desktop entry's id comes from its own path, so a symbolic link is kept as chosen.
    dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontResolveSymlinks |
                       QFileDialog::ReadOnly);
    QList<QUrl> sidebar;
    for (const QString &folder : folders)
        sidebar.append(QUrl::fromLocalFile(folder));
    // The sidebar belongs to Qt's own dialog; a native one would ignore these folders, which is a
    // further reason for the option above.
    dialog->setSidebarUrls(sidebar);
    connect(dialog, &QFileDialog::filesSelected, this, &SettingsView::addChosenApps);
    dialog->open();
}

// Adds the chosen files one by one. A file for which fromUrl() returns no app is skipped without a
// message and the rest still go in: of three files with one unusable, two are passed to the store.
// The rows are not touched here; they follow from blockedAppsChanged.
void SettingsView::addChosenApps(const QStringList &files)
{
    for (const QString &file : files) {
        if (const std::optional<BlockedApp> app = BlockedAppEntry::fromUrl(QUrl::fromLocalFile(file)))
            m_store->settings().addBlockedApp(*app);
    }
}
