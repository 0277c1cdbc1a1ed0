// Preparing a model picker's list for one keystroke: the pickable models of the catalog, those
// whose name holds every typed word, then the provider sections in release and name order; for
// catalogs of 50, 500 and 5,000 models.
#include "BenchSupport.h"
#include "cli/ModelChoice.h"
#include "cli/ModelProvider.h"
#include "cli/ModelSort.h"

#include <QStringList>

namespace {

// Builds a synthetic catalog once, then times the work of one key press per iteration: the
// pickable subset, the word filter and the sorted sections, each fed by the one before. Keystroke
// holds that loop, and the two registered benchmarks differ only in the sort they pass to it. The
// catalog size reaches it from the Arg values through state.range(0).
std::vector<ModelChoice> catalog(int size) {
    const QStringList makers{"claude-sonnet", "gpt", "gemini", "grok", "deepseek", "llama", "qwen"};
    const QStringList names{"Claude Sonnet", "GPT", "Gemini", "Grok", "DeepSeek", "Llama", "Qwen"};
    std::vector<ModelChoice> models;
    for (int i = 0; i < size; ++i) {
        const int maker = i % int(makers.size());
        // Seven makers and ten minor versions share no factor, so a pair of maker and version
        // never repeats: i = 75 gives maker 5, version 2.5 and the id llama-2.5-mini-75.
        const QString version = QStringLiteral("%1.%2").arg(1 + i / 70).arg(i % 10);
        QString id = makers[maker] + "-" + version;
        QString name = names[maker] + " " + version;
        if (i % 5 == 0) {
            id += "-mini";
            name += " Mini";
        }
        models.push_back({id + QStringLiteral("-%1").arg(i), name + QStringLiteral(" r%1").arg(i),
                          i == 0 ? std::optional(true) : std::nullopt});
    }
    return models;
}

// A word may match in the name or in the id, so "gemini 2" keeps gemini-1.2-2 and drops
// gemini-1.9-9. A search without words keeps every model.
std::vector<ModelChoice> filtered(const std::vector<ModelChoice>& models, const QString& search) {
    const QStringList words = search.split(' ', Qt::SkipEmptyParts);
    std::vector<ModelChoice> out;
    for (const ModelChoice& model : models) {
        bool all = true;
        for (const QString& word : words)
            all = all && (model.name.contains(word, Qt::CaseInsensitive) ||
                          model.id.contains(word, Qt::CaseInsensitive));
        if (all)
            out.push_back(model);
    }
    return out;
}

void Keystroke(benchmark::State& state, ModelSort sort) {
    const auto models = catalog(int(state.range(0)));
    const QStringList typed{"g", "ge", "gem", "gemi", "gemini 2", ""};
    std::size_t key = 0;
    for (auto _ : state) {
        const auto pickable = ModelChoice::pickable(models, {}, std::nullopt);
        // The searches rotate, so the reported time is a mean over wide and narrow lists: "g"
        // leaves three makers of seven, "ge" only Gemini.
        const auto shown = filtered(pickable, typed[key++ % typed.size()]);
        benchmark::DoNotOptimize(ModelProvider::arranged(shown, sort));
    }
}

void ReleaseOrder(benchmark::State& state) {
    Keystroke(state, ModelSort::Release);
}
void NameOrder(benchmark::State& state) {
    Keystroke(state, ModelSort::Name);
}
BENCHMARK(ReleaseOrder)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(NameOrder)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv);
}
