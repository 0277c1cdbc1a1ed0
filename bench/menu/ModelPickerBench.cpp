// The model picker at 50, 500 and 5,000 models, drawn in software offscreen: preparing its list
// when the card opens (the catalog's rules already applied at an earlier open, and the first
// open after a new catalog, whose rules the app applies when the catalog arrives), that
// preparation on arrival itself, preparing the list for a keystroke, and the card's first frame
// from making the view to a drawn image.
#include "companion/Companion.h"
#include "companion/ModelCatalogs.h"
#include "companion/PanelRows.h"
#include "menu/models/ModelPicker.h"
#include "menu/models/ModelPickerPreparation.h"
#include "platform/Environment.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const QString client = QStringLiteral("opencode");

// Families of several makers in several versions and sizes, as a large gateway lists them.
std::vector<ModelChoice> catalog(int size) {
    static const char* makers[][2] = {{"claude-sonnet", "Claude Sonnet"},
                                      {"gpt", "GPT"},
                                      {"gemini", "Gemini"},
                                      {"grok", "Grok"},
                                      {"deepseek", "DeepSeek"},
                                      {"qwen", "Qwen"},
                                      {"mistral", "Mistral"},
                                      {"vendor", "Vendor"}};
    std::vector<ModelChoice> models;
    models.reserve(std::size_t(size));
    for (int i = 0; i < size; ++i) {
        const auto& maker = makers[i % 8];
        const QString version = QStringLiteral("%1.%2").arg(1 + i / 80).arg(i % 10);
        const QString size = (i / 8) % 3 == 0 ? "" : (i / 8) % 3 == 1 ? " Mini" : " Pro";
        models.push_back({QStringLiteral("%1-%2%3-%4")
                              .arg(maker[0], version, QString(size).toLower().trimmed())
                              .arg(i),
                          QStringLiteral("%1 %2%3 r%4").arg(maker[1], version, size).arg(i),
                          std::nullopt});
    }
    return models;
}

std::unique_ptr<Companion> previewWith(int models) {
    auto companion = std::make_unique<Companion>(Companion::PreviewTag{}, PreviewFixture::load());
    companion->modelCatalogs().preset({{client, catalog(models)}});
    return companion;
}

// Opening the card: the picker given its agent, the catalog's rules kept from the last open.
void OpenPreparation(benchmark::State& state) {
    auto companion = previewWith(int(state.range(0)));
    ModelPicker warm;
    warm.setCompanion(companion.get());
    warm.setClient(client);
    for (auto _ : state) {
        ModelPicker picker;
        picker.setCompanion(companion.get());
        picker.setClient(client);
        benchmark::DoNotOptimize(picker.rows()->count());
    }
}

// A catalog different from the last one for the agent, as a reload that changed it brings.
std::vector<ModelChoice> changedCatalog(const std::vector<ModelChoice>& models) {
    static int round = 0;
    auto changed = models;
    changed.front().name += QString::number(++round);
    return changed;
}

// A new catalog arrives for the agent before each round. Timed: with `open`, the first open of
// the card after the app has prepared the catalog on arrival; else that preparation itself.
void AfterNewCatalog(benchmark::State& state, bool open) {
    auto companion = previewWith(int(state.range(0)));
    ModelPickerPreparation preparation(*companion);
    const auto models = catalog(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        companion->modelCatalogs().preset({{client, changedCatalog(models)}});
        if (open)
            QCoreApplication::processEvents();
        state.ResumeTiming();
        if (!open) {
            preparation.prepare();
            continue;
        }
        ModelPicker picker;
        picker.setCompanion(companion.get());
        picker.setClient(client);
        benchmark::DoNotOptimize(picker.rows()->count());
    }
}

void FirstOpenAfterNewCatalog(benchmark::State& state) {
    AfterNewCatalog(state, true);
}

void PreparationOnArrival(benchmark::State& state) {
    AfterNewCatalog(state, false);
}

void Keystroke(benchmark::State& state) {
    auto companion = previewWith(int(state.range(0)));
    ModelPicker picker;
    picker.setCompanion(companion.get());
    picker.setClient(client);
    const QStringList typed{"g", "ge", "gem", "gemi", "gemini 2", ""};
    std::size_t key = 0;
    for (auto _ : state) {
        picker.setSearchText(typed[int(key++ % typed.size())]);
        benchmark::DoNotOptimize(picker.rows()->count());
    }
}

const char* card = R"(
import QtQuick
import Corvane.Menu
Rectangle {
    id: card
    required property var companion
    width: 290
    height: column.implicitHeight + 16
    color: Qt.rgba(32 / 255, 31 / 255, 30 / 255, 1)
    ModelPicker {
        id: picker
        companion: card.companion
        client: "opencode"
    }
    Column {
        id: column
        x: 8; y: 8; width: 274; spacing: 9
        SelectorSearch { width: column.width; prompt: "Search models"; text: picker.searchText }
        ModelList { width: column.width; picker: picker }
    }
}
)";

// From making the card's view to its first drawn image.
void FirstFrame(benchmark::State& state) {
    auto companion = previewWith(int(state.range(0)));
    ModelPicker warm;
    warm.setCompanion(companion.get());
    warm.setClient(client);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(card, QUrl(QStringLiteral("qrc:/bench/ModelPickerCard.qml")));
    if (component.isError()) {
        state.SkipWithError(component.errorString().toStdString().c_str());
        return;
    }
    QQuickWindow window;
    window.resize(290, 340);
    window.show();
    (void)window.grabWindow();
    for (auto _ : state) {
        auto* root = qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{"companion", QVariant::fromValue(companion.get())}}));
        root->setParentItem(window.contentItem());
        const QImage image = window.grabWindow();
        benchmark::DoNotOptimize(image.constBits());
        state.PauseTiming();
        delete root;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

BENCHMARK(OpenPreparation)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstOpenAfterNewCatalog)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(PreparationOnArrival)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(Keystroke)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
// The same window's frame with nothing in it, for what drawing costs alone.
void EmptyFrame(benchmark::State& state) {
    QQuickWindow window;
    window.resize(290, 340);
    window.show();
    (void)window.grabWindow();
    for (auto _ : state)
        benchmark::DoNotOptimize(window.grabWindow().constBits());
}

BENCHMARK(EmptyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstFrame)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    EnvironmentLock::set("QT_QPA_PLATFORM", "offscreen");
    EnvironmentLock::set("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("renderer", "software");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
