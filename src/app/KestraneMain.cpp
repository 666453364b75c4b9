#include "KestraneMain.h"

#include "AppDelegate.h"
#include "AppServices.h"
#include "CaretBlinkLimiter.h"
#include "DebugCommand.h"
#include "DebugLog.h"
#include "LazyHttpTransport.h"
#include "OpenRouterAPIKeyProvider.h"
#include "OpenRouterTaskSorter.h"
#include "PlatformBackends.h"
#include "PlatformInfo.h"
#include "ProcessProtection.h"
#include "SingleInstance.h"
#include "TaskOrdering.h"
#include "TerminationSignals.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

QStringList rawArguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

void writeBytes(const QByteArray &bytes, FILE *stream)
{
    if (bytes.isEmpty())
        return;
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

// Waits in a local loop for the one answer of a request started by `start`.
template<typename T>
AIResult<T> awaitAnswer(const std::function<void(QObject *, AITaskClient::Done<T>)> &start)
{
    QEventLoop loop;
    std::optional<AIResult<T>> answer;
    start(&loop, [&](const AIResult<T> &result) {
        answer = result;
        loop.quit();
    });
    if (!answer)
        loop.exec();
    return *answer;
}

KestraneMain::DebugModeResult printed(const QJsonObject &object)
{
    // QJsonObject keeps its keys sorted, and the indented form already ends with a line break.
    return {QJsonDocument(object).toJson(QJsonDocument::Indented), {}, 0};
}

KestraneMain::DebugModeResult failed(const char *mode, const AIError &error)
{
    return {{}, "debug " + QByteArray(mode) + " failed: " + error.description().toUtf8() + '\n', 1};
}

// The AI modes answer on the terminal only: Qt's own warnings (TLS backends, network notes) would mix into
// the one error line a caller may parse.
void dropQtMessages(QtMsgType, const QMessageLogContext &, const QString &) {}

int runAIMode(int argc, char **argv, const DebugCommand &command)
{
    qInstallMessageHandler(dropQtMessages);
    QCoreApplication application(argc, argv);
    OpenRouterTaskSorter client(std::make_unique<LazyHttpTransport>());
    const KestraneMain::DebugModeResult result =
        command.kind == DebugCommand::Kind::split
            ? KestraneMain::runDebugSplit(client, command.taskTitles.constFirst(), command.mediumGoal)
            : KestraneMain::runDebugSort(client, command.taskTitles, command.mediumGoal);
    writeBytes(result.output, stdout);
    writeBytes(result.errorOutput, stderr);
    return result.exitStatus;
}

struct InstanceForm
{
    const char *flag;
    SingleInstance::Request request;
    const char *passedOn;
};

// The forms that act on the running instance, for the desktop's own keyboard shortcuts where global keys
// do not reach every window. A plain start asks for the panel.
constexpr InstanceForm instanceForms[] = {
    {"--toggle-panel", SingleInstance::Request::togglePanel, "asked it to show or hide its panel"},
    {"--hide-panel", SingleInstance::Request::hidePanel, "asked it to hide its panel"},
    {"--new-todo", SingleInstance::Request::newTodo, "asked it for a new TODO"},
};

const InstanceForm *instanceForm(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        for (const InstanceForm &form : instanceForms) {
            if (argument == QLatin1StringView(form.flag))
                return &form;
        }
    }
    return nullptr;
}

int runApplication(int argc, char **argv)
{
    // The global hot keys, the frontmost window and the modifier state come from X11, so wherever an X
    // display is there (also XWayland under a Wayland session) the application runs on it.
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    if (const QString missing = PlatformBackends::missingDisplay(); !missing.isEmpty()) {
        writeBytes("kestrane: cannot start: " + missing.toLocal8Bit() + '\n', stderr);
        return 1;
    }
    const QStringList arguments = rawArguments(argc, argv);

    QApplication application(argc, argv);
    QApplication::setApplicationName(PlatformInfo::applicationName());
    QGuiApplication::setDesktopFileName(PlatformInfo::applicationId());
    // The composer has the keyboard from the start; an idle panel should not wake for its caret.
    CaretBlinkLimiter caret;

    // The demonstration saves nothing and may run beside the real application; everything else runs once
    // per user.
    const InstanceForm *form = instanceForm(arguments);
    SingleInstance instance;
    if (!AppDelegate::isMarketingDemo(arguments)) {
        switch (instance.claim(form ? form->request : SingleInstance::Request::showPanel)) {
        case SingleInstance::Claim::owned:
            break;
        case SingleInstance::Claim::askedRunningInstance:
            DebugLog::app().info(u"Kestrane is already running; "_s +
                                 QString::fromLatin1(form ? form->passedOn : "asked it to show its panel"));
            return 0;
        case SingleInstance::Claim::heldElsewhere:
            writeBytes("kestrane: not starting: " + instance.failure().toLocal8Bit() + '\n', stderr);
            return 1;
        }
        // Starting only to hide would show the panel for a moment and leave it hidden.
        if (form && form->request == SingleInstance::Request::hidePanel) {
            DebugLog::app().info(u"Kestrane is not running; no panel to hide"_s);
            return 0;
        }
    }

    AppDelegate delegate(QStringList{QString::fromLocal8Bit(argv[0])} + arguments);
    QObject::connect(&instance, &SingleInstance::showPanelRequested, &delegate, &AppDelegate::showPanel);
    QObject::connect(&instance, &SingleInstance::togglePanelRequested, &delegate, &AppDelegate::togglePanel);
    QObject::connect(&instance, &SingleInstance::hidePanelRequested, &delegate, &AppDelegate::hidePanelByKey);
    QObject::connect(&instance, &SingleInstance::newTodoRequested, &delegate, &AppDelegate::newTaskByKey);
    // A logout's SIGTERM and a terminal's Ctrl+C leave through the same quit path as the menus' quit.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::quitRequested, &delegate,
                     [&delegate](int signalNumber) {
                         DebugLog::app().info(u"quit on signal "_s + QString::number(signalNumber));
                         delegate.quit();
                     });
    DebugLog::app().info(u"Kestrane starting args="_s + arguments.join(u' '));
    // Launching has finished once the event loop runs.
    QMetaObject::invokeMethod(&delegate, &AppDelegate::applicationDidFinishLaunching, Qt::QueuedConnection);
    // A new TODO asked for when none was running: the launch shows the panel, then the composer opens.
    if (form && form->request == SingleInstance::Request::newTodo)
        QMetaObject::invokeMethod(&delegate, &AppDelegate::newTaskByKey, Qt::QueuedConnection);
    return application.exec();
}

} // namespace

namespace KestraneMain {

DebugModeResult runDebugSplit(AITaskClient &client, const QString &taskTitle, const QString &mediumGoal)
{
    const TaskItem task = TaskItem::make(taskTitle, QDateTime::currentDateTimeUtc());
    const AIResult<QStringList> answer =
        awaitAnswer<QStringList>([&](QObject *context, AITaskClient::Done<QStringList> done) {
            client.splitTask(task, mediumGoal, QString(), OpenRouterTaskSorter::defaultModel(), context,
                             std::move(done));
        });
    if (!answer.ok())
        return failed("split", answer.error());
    return printed({{"subtasks"_L1, QJsonArray::fromStringList(answer.value())}});
}

DebugModeResult runDebugSort(AITaskClient &client, const QStringList &taskTitles, const QString &mediumGoal)
{
    TaskList tasks;
    QHash<QUuid, QString> titles;
    for (const QString &title : taskTitles) {
        tasks.append(TaskItem::make(title, QDateTime::currentDateTimeUtc()));
        titles.insert(tasks.constLast().id, title);
    }
    const AIResult<QList<QUuid>> answer =
        awaitAnswer<QList<QUuid>>([&](QObject *context, AITaskClient::Done<QList<QUuid>> done) {
            client.prioritizedTaskIDs(tasks, std::nullopt, mediumGoal, QString(),
                                      OpenRouterTaskSorter::defaultModel(), context, std::move(done));
        });
    if (!answer.ok())
        return failed("sort", answer.error());

    // The answer's order as it stands: unknown ids are left out, repeated ones repeat their title.
    QJsonArray ordered;
    for (const QUuid &id : answer.value()) {
        const auto found = titles.constFind(id);
        if (found != titles.constEnd())
            ordered.append(*found);
    }
    return printed({{"ordered_tasks"_L1, ordered}});
}

SelfCheckResult runDebugPreserveCompleted()
{
    const QDateTime epoch = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    auto makeTask = [&](const char *title, qint64 createdSeconds) {
        TaskItem task = TaskItem::make(QString::fromUtf8(title), epoch.addSecs(createdSeconds));
        return task;
    };

    TaskItem firstOpen = makeTask("first open", 10);
    TaskItem secondOpen = makeTask("second open", 20);
    TaskItem child = makeTask("child under first", 30);
    child.parentID = firstOpen.id;
    TaskItem completed = makeTask("completed task", 40);
    completed.isDone = true;
    completed.completedAt = QDateTime::currentDateTimeUtc();

    const TaskList ordered = TaskOrdering::applyPriorityOrder({firstOpen, child, completed, secondOpen},
                                                              {secondOpen.id, firstOpen.id});

    QJsonArray titles;
    bool containsCompleted = false;
    bool containsChild = false;
    for (const TaskItem &task : ordered) {
        titles.append(task.title);
        containsCompleted = containsCompleted || task.id == completed.id;
        containsChild = containsChild || task.id == child.id;
    }

    // QJsonObject keeps its keys sorted, and the indented form already ends with a line break.
    QJsonObject summary;
    summary.insert("titles"_L1, titles);
    summary.insert("contains_completed"_L1, containsCompleted);
    summary.insert("contains_child"_L1, containsChild);
    summary.insert("count"_L1, static_cast<int>(ordered.size()));

    SelfCheckResult result;
    result.output = QJsonDocument(summary).toJson(QJsonDocument::Indented);
    result.exitStatus = ordered.size() == 4 ? 0 : 1;
    return result;
}

int main(int argc, char **argv)
{
    // Before anything reads the API key: no core file and no same-user debugger ever sees it.
    ProcessProtection::makeUndumpable();
    AppServices::installLogSink();
    OpenRouterAPIKeyProvider::keepEnvironmentKeyFromChildProcesses();
    const QStringList arguments = rawArguments(argc, argv);
    DebugLog::setRawArguments(arguments);
    const DebugCommand command = DebugCommand::parse(arguments);
    switch (command.kind) {
    case DebugCommand::Kind::usageError:
        writeBytes(command.usageMessage.toLocal8Bit() + '\n', stderr);
        return 2;
    case DebugCommand::Kind::split:
    case DebugCommand::Kind::sort:
        return runAIMode(argc, argv, command);
    case DebugCommand::Kind::preserveCompleted: {
        const SelfCheckResult result = runDebugPreserveCompleted();
        writeBytes(result.output, stdout);
        return result.exitStatus;
    }
    case DebugCommand::Kind::none:
        break;
    }
    return runApplication(argc, argv);
}

} // namespace KestraneMain
