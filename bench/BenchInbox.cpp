#include "FocusStore.h"
#include "InboxFile.h"
#include "InboxQueue.h"
#include "Notifier.h"
#include "StoreFakes.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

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

// The rescan that follows a burst: every file is new, is published and is announced.
void rescanAfterBurst(benchmark::State &state)
{
    QTemporaryDir folder;
    fillFolder(folder.path(), static_cast<int>(state.range(0)));
    SilentNotifier notifier;
    FocusStoreServices services;
    services.notifier = &notifier;
    services.inboxDirectory = folder.path();
    for (auto _ : state) {
        state.PauseTiming();
        auto store =
            std::make_unique<FocusStore>(StoreFakes::shared().complete(services),
                                         FocusStoreOptions{.persistent = false, .watchInbox = false});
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

} // namespace

BENCHMARK_MAIN();
