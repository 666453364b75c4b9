/*
 * Drives the settings window through its real controls and compares them with the FocusStore
 * behind it, in both directions: a click or key press must reach the store, and a change in the
 * store must reach the control. Each test gets a new store and a window that is already shown,
 * with fakes for the login items and the AI client. Controls are found by object name and many
 * store values by property name, so the data tables hold pairs of such names. The last test draws
 * each tab and compares the picture with a reference.
 */
#include "ApiKeySetting.h"
#include "BlockedAppEntry.h"
#include "BlockedAppRow.h"
#include "FakeAITaskClient.h"
#include "FakeLoginItems.h"
#include "FocusStore.h"
#include "PomodoroCountdown.h"
#include "RenderReference.h"
#include "SettingsController.h"
#include "SettingsView.h"
#include "StoreProperty.h"
#include "StoreSettings.h"
#include "TaskListState.h"
#include "ToggleSwitch.h"
#include "WindowMaterial.h"
#include "WindowStyle.h"
#include "WindowTest.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>
#include <memory>

using namespace Qt::StringLiterals;

class TestSettingsWindow : public WindowTest<SettingsController>
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void showKeepsOneWindow();
    void switchesFollowTheStore_data();
    void switchesFollowTheStore();
    void steppersStayInRange_data();
    void steppersStayInRange();
    void fieldsFollowTheStore_data();
    void fieldsFollowTheStore();
    void providerPicker();
    void wheelChangesOnlyAFocusedControl_data();
    void wheelChangesOnlyAFocusedControl();
    void statusCaptionsShowOnlyWithText_data();
    void statusCaptionsShowOnlyWithText();
    void loginStatusIsReadAtEachShow();
    void loginSwitchFollowsTheSession_data();
    void loginSwitchFollowsTheSession();
    void blockedAppRow_data();
    void blockedAppRow();
    void countsFollowTheTasks();
    void commandButtons();
    void blockedAppsAreAddedOnceAndRemoved();
    void backgroundIsTranslucentOnlyWithCompositing();
    void renderTabs();

private:
    QString writeDesktopEntry(const QString &fileName, const QString &name,
                              const QString &icon = u"no-such-icon"_s) const;
    void chooseInPicker(const QStringList &fileNames);

    // The store keeps working on this object through a pointer, so it has to outlive the window
    // and store of each test.
    FakeLoginItems m_loginItems;
};

void TestSettingsWindow::initTestCase()
{
    useDesktopStyle();
}

void TestSettingsWindow::init()
{
    // Resets status, failure and call counts in place, before the new store sees them. The address
    // stays the same.
    m_loginItems = FakeLoginItems();
    FocusStoreServices services;
    services.loginItems = &m_loginItems;
    makeWindow(services);
    // Every test therefore starts with a shown window, after the login status has been read once.
    m_controller->show();
}

void TestSettingsWindow::cleanup()
{
    dropWindow();
}

void TestSettingsWindow::showKeepsOneWindow()
{
    QWidget *window = m_controller->window();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), u"Kestrane Settings"_s);
    QVERIFY(window->isVisible());
    QVERIFY(window->width() >= 520 && window->height() >= 460);
    QVERIFY(!(window->windowFlags() & Qt::WindowMinimizeButtonHint));
    const QRect screen = window->screen()->availableGeometry();
    // One pixel of tolerance covers the rounding when the widths of window and screen differ by an
    // odd number.
    QVERIFY(qAbs(window->geometry().center().x() - screen.center().x()) <= 1);

    // Moved away from the centre, so that a second show() which centres the window again would be
    // noticed.
    window->move(screen.topLeft() + QPoint(30, 40));
    const QPoint moved = window->pos();
    window->close();
    QVERIFY(!window->isVisible());
    m_controller->show();
    // Closing only hides the window. The same widget comes back and stays where the user put it.
    QCOMPARE(m_controller->window(), window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->pos(), moved);
}

void TestSettingsWindow::switchesFollowTheStore_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("property");
    QTest::newRow("menu bar timer") << u"menubarTimerSwitch"_s << QByteArray("alwaysShowMenubarTimer");
    QTest::newRow("sprint nudges") << u"sprintNudgesSwitch"_s << QByteArray("sprintNudgesEnabled");
    QTest::newRow("codex") << u"codexSwitch"_s << QByteArray("codexIntegrationEnabled");
    QTest::newRow("chatgpt") << u"chatGPTSwitch"_s << QByteArray("chatGPTIntegrationEnabled");
    QTest::newRow("ollama") << u"ollamaSwitch"_s << QByteArray("ollamaIntegrationEnabled");
    QTest::newRow("auto sort") << u"autoSortSwitch"_s << QByteArray("autoSortAfterAdding");
    QTest::newRow("focus guard") << u"focusGuardSwitch"_s << QByteArray("isFocusGuardEnabled");
}

void TestSettingsWindow::switchesFollowTheStore()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, property);
    auto *toggle = control<ToggleSwitch>(name);
    // The starting value is read rather than assumed, so the test holds for switches that are on
    // by default as well as for those that are off.
    const bool initial = storeProperty(*m_store, property).toBool();
    QCOMPARE(toggle->isChecked(), initial);

    toggle->click();
    QCOMPARE(storeProperty(*m_store, property).toBool(), !initial);
    QCOMPARE(toggle->isChecked(), !initial);

    // Writes to the store without touching the control, which must follow back to its first state.
    setStoreProperty(*m_store, property, initial);
    QCOMPARE(toggle->isChecked(), initial);
}

void TestSettingsWindow::steppersStayInRange_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("maximum");
    QTest::newRow("work") << u"workDurationStepper"_s << QByteArray("workDurationMinutes") << u"作業: "_s
                          << 90;
    QTest::newRow("break") << u"breakDurationStepper"_s << QByteArray("breakDurationMinutes") << u"休憩: "_s
                           << 30;
}

void TestSettingsWindow::steppersStayInRange()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, property);
    QFETCH(QString, label);
    QFETCH(int, maximum);
    auto *stepper = control<QSpinBox>(name);
    QCOMPARE(stepper->value(), storeProperty(*m_store, property).toInt());

    // Far more steps than the range has, so the value stops at the limit. The work stepper ends at
    // 90 and reads "作業: 90 分".
    stepper->stepBy(1000);
    QCOMPARE(storeProperty(*m_store, property).toInt(), maximum);
    QCOMPARE(stepper->text(), label + QString::number(maximum) + u" 分"_s);
    // The lower limit is 1 for both steppers, so a duration can't become zero.
    stepper->stepBy(-1000);
    QCOMPARE(storeProperty(*m_store, property).toInt(), 1);
    QCOMPARE(stepper->text(), label + u"1 分"_s);

    // 7 lies within both ranges and differs from the 1 left by the step before, so the stepper has
    // to move.
    setStoreProperty(*m_store, property, 7);
    QCOMPARE(stepper->value(), 7);
}

void TestSettingsWindow::fieldsFollowTheStore_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<bool>("masked");
    QTest::newRow("api key") << u"apiKeyField"_s << QByteArray("apiKeyOverride") << true;
    QTest::newRow("model") << u"modelField"_s << QByteArray("openRouterModel") << false;
    QTest::newRow("ollama") << u"ollamaField"_s << QByteArray("ollamaBaseURL") << false;
}

void TestSettingsWindow::fieldsFollowTheStore()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, property);
    QFETCH(bool, masked);
    auto *field = control<QLineEdit>(name);
    QCOMPARE(field->text(), storeProperty(*m_store, property).toString());
    QCOMPARE(field->echoMode() == QLineEdit::Password, masked);

    // With everything selected, the first key replaces the old text instead of adding to it.
    field->selectAll();
    QTest::keyClicks(field, u"typed-1"_s);
    // The store has the text without Enter or a change of focus, so editing is passed on as it
    // happens.
    QCOMPARE(storeProperty(*m_store, property).toString(), u"typed-1"_s);

    setStoreProperty(*m_store, property, u"from elsewhere"_s);
    QCOMPARE(field->text(), u"from elsewhere"_s);
}

void TestSettingsWindow::providerPicker()
{
    auto *picker = control<QComboBox>(u"providerPicker"_s);
    QStringList labels;
    for (int i = 0; i < picker->count(); ++i)
        labels.append(picker->itemText(i));
    // The order matters as well as the names: the key press below counts on ChatGPT following
    // OpenRouter.
    QCOMPARE(labels, (QStringList{u"OpenRouter"_s, u"ChatGPT"_s, u"Codex"_s, u"Ollama"_s}));
    QCOMPARE(picker->currentText(), u"OpenRouter"_s);

    QTest::keyClick(picker, Qt::Key_Down);
    QCOMPARE(m_store->settings().selectedAIProvider(), AIProvider::chatGPT);

    m_store->settings().setSelectedAIProvider(AIProvider::ollama);
    QCOMPARE(picker->currentText(), u"Ollama"_s);
}

void TestSettingsWindow::wheelChangesOnlyAFocusedControl_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QByteArray>("property");
    QTest::newRow("break stepper") << u"breakDurationStepper"_s << 0 << QByteArray("breakDurationMinutes");
    QTest::newRow("provider picker") << u"providerPicker"_s << 1 << QByteArray("selectedAIProvider");
}

void TestSettingsWindow::wheelChangesOnlyAFocusedControl()
{
    QFETCH(QString, name);
    QFETCH(int, tab);
    QFETCH(QByteArray, property);
    auto *tabs = m_controller->window()->findChild<QTabWidget *>();
    QVERIFY(tabs);
    // A control on a tab that isn't current is not visible and could not take the focus later on.
    tabs->setCurrentIndex(tab);
    auto *widget = control<QWidget>(name);
    QVERIFY(QTest::qWaitForWindowExposed(m_controller->window()));
    // Gives both kinds of control a comparable number: the minutes of a stepper or the index
    // chosen in a picker.
    const auto value = [widget] {
        if (auto *stepper = qobject_cast<QSpinBox *>(widget))
            return stepper->value();
        return qobject_cast<QComboBox *>(widget)->currentIndex();
    };
    // One step is a notch of 120 turned downwards. The picker starts at its first entry, where
    // turning upwards could not change anything even with the focus.
    const auto turnWheel = [widget](int steps) {
        const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
        QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120 * steps), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &wheel);
    };
    const QVariant before = m_store->property(property.constData());
    const int shown = value();

    // Scrolling the page past the control leaves the setting as it was.
    widget->clearFocus();
    turnWheel(1);
    QCOMPARE(value(), shown);
    // The wheel must not give the control the focus either, or the next notch of the same scroll
    // would change the setting.
    QVERIFY(!widget->hasFocus());
    QCOMPARE(m_store->property(property.constData()), before);

    // Once the user has put the focus there, the wheel works the control.
    widget->setFocus(Qt::MouseFocusReason);
    QVERIFY(widget->hasFocus());
    turnWheel(1);
    QVERIFY(value() != shown);
}

void TestSettingsWindow::statusCaptionsShowOnlyWithText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("property");
    QTest::newRow("login item") << u"loginItemStatusCaption"_s << QByteArray("loginItemStatus");
    QTest::newRow("key import") << u"apiImportStatusCaption"_s << QByteArray("apiImportStatus");
}

void TestSettingsWindow::statusCaptionsShowOnlyWithText()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, property);
    auto *caption = control<QLabel>(name);

    setStoreProperty(*m_store, property, QString());
    // isHidden() tells whether the caption itself was hidden. isVisible() would also be false for
    // a caption on a tab that isn't current, whatever its text.
    QVERIFY(caption->isHidden());
    // The tags and the ampersand have to appear as typed, since status texts can carry messages
    // from elsewhere.
    setStoreProperty(*m_store, property, u"<b>状態</b> & more"_s);
    QVERIFY(!caption->isHidden());
    QCOMPARE(caption->text(), u"<b>状態</b> & more"_s);
    QCOMPARE(caption->textFormat(), Qt::PlainText);
    setStoreProperty(*m_store, property, QString());
    QVERIFY(caption->isHidden());
}

void TestSettingsWindow::loginStatusIsReadAtEachShow()
{
    QCOMPARE(m_store->settings().loginItemStatus(), u"状態: 未登録"_s);
    QVERIFY(!control<ToggleSwitch>(u"launchAtLoginSwitch"_s)->isChecked());

    // The user turns it on in the desktop's own settings while the window is closed.
    m_controller->window()->close();
    // Changes the fake behind the store's back. Nothing announces it, so only the next show() can
    // pick it up.
    m_loginItems.currentStatus = LoginItemStatus::enabled;
    m_controller->show();
    QCOMPARE(m_store->settings().loginItemStatus(), u"状態: 有効"_s);
    QVERIFY(control<ToggleSwitch>(u"launchAtLoginSwitch"_s)->isChecked());
    QVERIFY(!control<QLabel>(u"loginItemStatusCaption"_s)->isHidden());
    // Moving the switch to match the session must not count as the user's click, which would
    // register the login item again.
    QCOMPARE(m_loginItems.registerCalls, 0);
}

void TestSettingsWindow::loginSwitchFollowsTheSession_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("switchedOn");
    QTest::addColumn<QString>("status");
    // The empty failure leaves the fake as init() made it, so registering succeeds.
    QTest::newRow("registered") << QString() << true << u"ログイン時に起動します（有効）"_s;
    // After a refusal the switch goes back to off and the caption gives the reason after a fixed
    // prefix.
    QTest::newRow("refused") << u"no autostart folder"_s << false << u"ログイン起動: no autostart folder"_s;
}

void TestSettingsWindow::loginSwitchFollowsTheSession()
{
    QFETCH(QString, failure);
    QFETCH(bool, switchedOn);
    QFETCH(QString, status);
    if (!failure.isEmpty())
        m_loginItems.failure = failure;
    auto *toggle = control<ToggleSwitch>(u"launchAtLoginSwitch"_s);
    toggle->click();
    // Exactly one attempt in both rows: the switch falling back after a refusal must not start
    // another call.
    QCOMPARE(m_loginItems.registerCalls, 1);
    QCOMPARE(m_store->settings().launchAtLogin(), switchedOn);
    QCOMPARE(toggle->isChecked(), switchedOn);
    QCOMPARE(control<QLabel>(u"loginItemStatusCaption"_s)->text(), status);
}

void TestSettingsWindow::blockedAppRow_data()
{
    QTest::addColumn<bool>("withIdentifier");
    QTest::addColumn<QString>("icon");
    // The first two rows expect the general app symbol, once for want of a path and once because
    // the icon name leads nowhere. The third expects the picture from the file.
    QTest::newRow("no identifier, no path") << false << QString();
    QTest::newRow("entry without a usable icon") << true << u"no-such-icon"_s;
    QTest::newRow("entry with an icon file") << true << u"file"_s;
}

void TestSettingsWindow::blockedAppRow()
{
    QFETCH(bool, withIdentifier);
    QFETCH(QString, icon);
    // The name differs from the "App" written to the desktop entry below, so the check shows that
    // the row takes its text from the BlockedApp and not from the file.
    BlockedApp app{u"id"_s, u"Name & <b>Co</b>"_s, std::nullopt, std::nullopt};
    QImage drawn(24, 24, QImage::Format_ARGB32);
    drawn.fill(Qt::red);
    if (withIdentifier)
        app.bundleIdentifier = u"org.example.App.desktop"_s;
    if (!icon.isEmpty()) {
        const QString iconFile = m_environment->root() + u"/icon.png"_s;
        QVERIFY(drawn.save(iconFile));
        // The word "file" in the table stands for the picture just saved and is replaced by its
        // full path; another value is written as the icon name itself.
        app.path = writeDesktopEntry(u"app.desktop"_s, u"App"_s, icon == u"file"_s ? iconFile : icon);
    }
    bool removed = false;
    // The row only reports the click through this callback. The flag is declared first, so it
    // outlives the row that refers to it.
    BlockedAppRow row(app, [&removed] { removed = true; });

    QCOMPARE(row.findChild<QLabel *>(u"appName"_s)->text(), app.name);
    QCOMPARE(row.findChild<QLabel *>(u"appName"_s)->textFormat(), Qt::PlainText);
    auto *identifier = row.findChild<QLabel *>(u"appIdentifier"_s);
    // Without an identifier there is no such label at all, not an empty one.
    QCOMPARE(identifier != nullptr, withIdentifier);
    if (identifier)
        QCOMPARE(identifier->text(), *app.bundleIdentifier);

    // Both pictures are brought to the same size and format, so that == compares pixels and not
    // storage.
    const QImage shown = row.appIcon().pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage symbol = WindowStyle::symbol(u"app"_s, WindowStyle::secondaryText())
                              .pixmap(24, 24)
                              .toImage()
                              .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shown == symbol, icon != u"file"_s);
    // Looks at the middle of the picture, which tells the saved red square from any other icon
    // that merely differs from the symbol.
    if (icon == u"file"_s)
        QCOMPARE(shown.pixelColor(12, 12), QColor(Qt::red));

    row.findChild<QAbstractButton *>(u"removeButton"_s)->click();
    QVERIFY(removed);
}

void TestSettingsWindow::countsFollowTheTasks()
{
    m_store->addTask(u"first"_s);
    m_store->addTask(u"second"_s);
    m_store->addTask(u"third"_s);
    // Marks one of the three tasks as done, so the counts must become 1 done and 2 open.
    m_store->taskList().toggleDone(m_store->taskList().tasks().constFirst().id);
    QCOMPARE(control<QLabel>(u"completedTodayValue"_s)->text(), u"1 件"_s);
    QCOMPARE(control<QLabel>(u"openTaskValue"_s)->text(), u"2 件"_s);
}

void TestSettingsWindow::commandButtons()
{
    control<QPushButton>(u"startBreakButton"_s)->click();
    QCOMPARE(m_store->countdown().timerPhase(), PomodoroPhase::shortBreak);
    control<QPushButton>(u"resetPomodoroButton"_s)->click();
    QCOMPARE(m_store->countdown().timerPhase(), PomodoroPhase::work);
    QVERIFY(!m_store->countdown().isTimerRunning());

    m_store->addTask(u"first"_s);
    m_store->addTask(u"second"_s);
    auto *sort = control<QPushButton>(u"prioritizeButton"_s);
    sort->click();
    QCOMPARE(m_store->sortStatus(), u"整列中..."_s);
    // The second click comes while the first request is still open. It must not start another one.
    sort->click();
    // Lets queued work run first, so that a second request, if there were one, would be counted by
    // the next check.
    QCoreApplication::processEvents();
    QCOMPARE(m_ai->openCount(FakeAITaskClient::Kind::priority), 1);

    control<QPushButton>(u"importKeyButton"_s)->click();
    // The status changes within the click itself, before the fake client has given any answer.
    QCOMPARE(m_store->apiKey().apiImportStatus(), u"1Passwordから取得中..."_s);
    QCOMPARE(m_ai->openCount(FakeAITaskClient::Kind::import), 1);
}

QString TestSettingsWindow::writeDesktopEntry(const QString &fileName, const QString &name,
                                              const QString &icon) const
{
    const QString folder = m_environment->dataHome() + u"/applications"_s;
    QDir().mkpath(folder);
    QFile file(folder + u'/' + fileName);
    // The QVERIFY macro returns without a value on failure, which doesn't compile in a function
    // that returns a QString, so this stops the run instead.
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(file.fileName()));
    file.write("[Desktop Entry]\nType=Application\nName=" + name.toUtf8() +
               "\nExec=true\nIcon=" + icon.toUtf8() + "\n");
    // The file is flushed and closed as the function ends, so the caller can read the complete
    // entry at once.
    return file.fileName();
}

// Adds apps the way a user does: opens the picker with the button, enters the names and accepts.
// The files must already be in the applications folder of the environment's data home.
void TestSettingsWindow::chooseInPicker(const QStringList &fileNames)
{
    control<QPushButton>(u"addBlockedAppButton"_s)->click();
    // The click returns while the picker is open, so the dialog can be found as a child of the
    // window and operated from here.
    auto *picker = m_controller->window()->findChild<QFileDialog *>();
    QVERIFY(picker);
    QCOMPARE(picker->windowTitle(), u"ブロックするアプリを選択"_s);
    QCOMPARE(picker->fileMode(), QFileDialog::ExistingFiles);
    picker->setDirectory(m_environment->dataHome() + u"/applications"_s);
    QStringList quoted;
    // Several names go into the dialog as one text of quoted names with spaces between them, for
    // instance "editor.desktop" "chat.desktop".
    for (const QString &name : fileNames)
        quoted.append(u'"' + name + u'"');
    picker->selectFile(quoted.join(u' '));
    // accept() is protected in QFileDialog, so it is called by name through the meta-object.
    QVERIFY(QMetaObject::invokeMethod(picker, "accept"));
    // Carries out pending deleteLater() calls, so that a picker already given up isn't found by
    // the next call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestSettingsWindow::blockedAppsAreAddedOnceAndRemoved()
{
    // Starts from an empty list, so the sizes below count only what this test adds.
    m_store->settings().setBlockedApps({});
    writeDesktopEntry(u"editor.desktop"_s, u"Editor"_s);
    writeDesktopEntry(u"chat.desktop"_s, u"Chat"_s);
    // Searches for the rows anew on each call, because rows found before a change may have been
    // deleted since.
    auto rowNames = [this] {
        QStringList names;
        const auto rows = m_controller->window()->findChildren<BlockedAppRow *>();
        for (const BlockedAppRow *row : rows)
            names.append(row->findChild<QLabel *>(u"appName"_s)->text());
        return names;
    };

    chooseInPicker({u"editor.desktop"_s, u"chat.desktop"_s});
    QCOMPARE(m_store->settings().blockedApps().size(), 2);
    // The rows keep the order of the selection. Sorted by name, Chat would come first.
    QCOMPARE(rowNames(), (QStringList{u"Editor"_s, u"Chat"_s}));

    // An app that is already listed is not added again, so the size stays at 2.
    chooseInPicker({u"chat.desktop"_s});
    QCOMPARE(m_store->settings().blockedApps().size(), 2);

    const auto rows = m_controller->window()->findChildren<BlockedAppRow *>();
    rows.constFirst()->findChild<QAbstractButton *>(u"removeButton"_s)->click();
    // A removed row stays a child of the window until its deferred deletion runs, and rowNames()
    // would still list it. The pointers in rows must not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_store->settings().blockedApps().size(), 1);
    QCOMPARE(m_store->settings().blockedApps().constFirst().name, u"Chat"_s);
    QCOMPARE(rowNames(), QStringList{u"Chat"_s});

    m_controller->window()
        ->findChildren<BlockedAppRow *>()
        .constFirst()
        ->findChild<QAbstractButton *>(u"removeButton"_s)
        ->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_store->settings().blockedApps().isEmpty());
    QVERIFY(rowNames().isEmpty());
    // The button to add apps has to remain when the list is empty, or no app could be added again.
    QVERIFY(!control<QPushButton>(u"addBlockedAppButton"_s)->isHidden());
}

void TestSettingsWindow::backgroundIsTranslucentOnlyWithCompositing()
{
    QVERIFY(!WindowMaterial::isTranslucent(m_controller->window()));
    QCOMPARE(m_controller->window()->grab().toImage().pixelColor(2, 2).alpha(), 255);

    // A second window on the same store, this time with the flag for translucency set. As a local
    // object it is gone before cleanup() drops the store.
    SettingsController translucent(m_store.get(), true);
    translucent.show();
    QWidget *window = translucent.window();
    QVERIFY(window->testAttribute(Qt::WA_TranslucentBackground));
    // Outside the tabs there is only the window's material, which lets some of the desktop through.
    const int alpha = window->grab().toImage().pixelColor(2, 2).alpha();
    // Both limits are exclusive: 255 would be fully opaque, and 128 or less too faint. The message
    // shows the value that was found.
    QVERIFY2(alpha > 128 && alpha < 255, qPrintable(QString::number(alpha)));
}

void TestSettingsWindow::renderTabs()
{
    // The task, the import status and the blocked app are fixed, so that the pictures show
    // filled-in parts and come out the same on each run.
    m_store->addTask(u"first"_s);
    m_store->apiKey().setApiImportStatus(u"OpenRouter APIキーを保存しました"_s);
    writeDesktopEntry(u"editor.desktop"_s, u"Editor"_s);
    // The entry was written just above, so fromUrl() has a result that can be dereferenced.
    m_store->settings().addBlockedApp(*BlockedAppEntry::fromUrl(
        QUrl::fromLocalFile(m_environment->dataHome() + u"/applications/editor.desktop"_s)));
    QWidget *window = m_controller->window();
    auto *tabs = control<QTabWidget>(u"settingsTabs"_s);
    // One name per tab, in tab order. The loop runs over the tabs, so a new tab needs its name
    // here or at() goes past the end.
    const QStringList names{u"general"_s, u"integrations"_s, u"automation"_s, u"guard"_s};
    QDir().mkpath(QStringLiteral(KESTRANE_RENDER_DIR));
    for (int index = 0; index < tabs->count(); ++index) {
        // grab() draws only the current tab, so each one has to be brought to the front before its
        // picture is taken.
        tabs->setCurrentIndex(index);
        const QImage image = window->grab().toImage();
        QVERIFY(!image.isNull());
        const QString name = u"settings-"_s + names.at(index) + u".png"_s;
        // Saved before the comparison, so the new picture is there to look at even when it differs
        // from the reference.
        QVERIFY(image.save(QStringLiteral(KESTRANE_RENDER_DIR) + u'/' + name));
        // An empty text means the picture matches; otherwise it says what is wrong and becomes the
        // failure message.
        const QString problem = RenderReference::compare(image, name);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
}

QTEST_MAIN(TestSettingsWindow)
#include "TestSettingsWindow.moc"
