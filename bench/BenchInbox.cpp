#include "FocusStore.h"
#include "InboxFile.h"
#include "InboxQueue.h"
#include "Notifier.h"
#include "SettingsStateStorage.h"
#include "StoreFakes.h"
#include "TaskListState.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A burst of typical small inbox files, as a tool dropping many candidates at once would leave them.
void fillFolder(const QString &folder, int count)
{
    for (int i = 0; i < count; ++i) {
        QFile file(folder + u'/' + QString::number(i) + QStringLiteral(".json"));
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write(R"({"text":"メールに返信する )" + QByteArray::number(i) +
                   R"(","source":"Mail","url":"https://example.com/m/)" + QByteArray::number(i) +
                   R"(","receivedAt":"2024-05-01T10:20:)" +
                   QByteArray::number(i % 60).rightJustified(2, '0') + R"(.250+09:00"})");
    }
}

void readFolder(benchmark::State &state)
{
    QTemporaryDir folder;
    fillFolder(folder.path(), static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(InboxFile::readFolder(folder.path()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(readFolder)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

class SilentNotifier final : public Notifier
{
public:
    void requestPermissionIfNeeded() override {}
    void notify(const QString &, const QString &, const QString &) override {}
};

// One item of almost a megabyte, the largest a tool is expected to leave.
void writeLargeItem(const QString &folder)
{
    QFile large(folder + u"/large.json"_s);
    if (!large.open(QIODevice::WriteOnly))
        std::abort();
    large.write(R"({"text":")" + QByteArray(1000 * 1024, 'x') + R"("})");
}

FocusStoreServices inboxServices(Notifier &notifier, const QString &folder)
{
    FocusStoreServices services;
    services.notifier = &notifier;
    services.inboxDirectory = folder;
    return services;
}

// A store that saves nothing and rescans only when told, so each rescan measured is the one asked for.
std::unique_ptr<FocusStore> unsavedStore(const FocusStoreServices &services)
{
    return std::make_unique<FocusStore>(StoreFakes::shared().complete(services),
                                        FocusStoreOptions{.persistent = false, .watchInbox = false});
}

// The rescan that follows a burst: every file is new, is published and is announced.
void rescanAfterBurst(benchmark::State &state)
{
    QTemporaryDir folder;
    fillFolder(folder.path(), static_cast<int>(state.range(0)));
    SilentNotifier notifier;
    FocusStoreServices services = inboxServices(notifier, folder.path());
    for (auto _ : state) {
        state.PauseTiming();
        auto store = unsavedStore(services);
        state.ResumeTiming();
        store->inbox().reloadInbox(true);
        benchmark::DoNotOptimize(store->inbox().inboxItems().size());
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(rescanAfterBurst)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same burst while one item of almost a megabyte is already shown: the rescan reads the files that came,
// not the one it already knows.
void rescanBurstBesideLargeItem(benchmark::State &state)
{
    QTemporaryDir folder;
    writeLargeItem(folder.path());
    SilentNotifier notifier;
    FocusStoreServices services = inboxServices(notifier, folder.path());
    for (auto _ : state) {
        state.PauseTiming();
        auto store = unsavedStore(services);
        store->inbox().reloadInbox(false);
        fillFolder(folder.path(), static_cast<int>(state.range(0)));
        state.ResumeTiming();
        store->inbox().reloadInbox(true);
        benchmark::DoNotOptimize(store->inbox().inboxItems().size());
        state.PauseTiming();
        store.reset();
        for (int i = 0; i < state.range(0); ++i)
            QFile::remove(folder.path() + u'/' + QString::number(i) + u".json"_s);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // A burst of 10,000 has no bound of its own: it is one rescan and one publication.
    if (state.range(0) <= 2000)
        state.SetLabel("goal <= 100 ms");
}
BENCHMARK(rescanBurstBesideLargeItem)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A rescan that finds nothing new (the store's own deletions and a tool touching the folder cause them)
// beside a thousand waiting items, one of them almost a megabyte.
void rescanUnchanged(benchmark::State &state)
{
    QTemporaryDir folder;
    fillFolder(folder.path(), static_cast<int>(state.range(0)));
    writeLargeItem(folder.path());
    SilentNotifier notifier;
    FocusStoreServices services = inboxServices(notifier, folder.path());
    FocusStore store(StoreFakes::shared().complete(services), {.persistent = false, .watchInbox = false});
    store.inbox().reloadInbox(false);
    for (auto _ : state)
        store.inbox().reloadInbox(true);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(rescanUnchanged)->Arg(1000)->Unit(benchmark::kMillisecond);

// The panel's "add all" and "delete all" with a thousand items waiting, on a store that saves to a real
// settings file: the tasks added with their undo steps, the files deleted, and the saves and publications
// the batch makes. The list is a long-used one of a hundred tasks.
constexpr int kBulkItems = 1000;

void bulkInboxAction(benchmark::State &state, bool approve)
{
    QTemporaryDir folder;
    SilentNotifier notifier;
    SettingsStateStorage storage;
    FocusStoreServices services = inboxServices(notifier, folder.path());
    services.storage = &storage;
    FocusStore store(StoreFakes::shared().complete(services), {.persistent = true, .watchInbox = false});
    TaskList tasks;
    for (int i = 0; i < 100; ++i)
        tasks.append(TaskItem::make(u"資料をまとめてレビューに出す "_s + QString::number(i),
                                    QDateTime::currentDateTimeUtc()));
    for (auto _ : state) {
        state.PauseTiming();
        store.taskList().setTasks(tasks);
        fillFolder(folder.path(), kBulkItems);
        store.inbox().reloadInbox(false);
        state.ResumeTiming();
        if (approve)
            store.approveAllInboxItems();
        else
            store.inbox().dismissAllInboxItems();
    }
    if (!store.inbox().inboxItems().isEmpty())
        state.SkipWithError("items were left in the inbox");
    state.SetItemsProcessed(state.iterations() * kBulkItems);
    state.SetLabel("goal <= 200 ms");
}

void approveAllInbox(benchmark::State &state)
{
    bulkInboxAction(state, true);
}
BENCHMARK(approveAllInbox)->Unit(benchmark::kMillisecond);

void dismissAllInbox(benchmark::State &state)
{
    bulkInboxAction(state, false);
}
BENCHMARK(dismissAllInbox)->Unit(benchmark::kMillisecond);

} // namespace
