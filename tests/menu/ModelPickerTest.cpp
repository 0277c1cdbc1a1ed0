/*
 * Drives a model picker over preset catalogs and turns its rows into short text lines, so that
 * order, grouping, search and marks can be compared as plain string lists. The fixture joins the
 * picker to a preview companion. Its tests change the companion's catalogs, workloads, agents or
 * panel mode, let a turn pass so that the picker catches up, and read the rows again. The tests
 * outside the fixture check the stored order, the list's height and the scroll state on values of
 * their own.
 */
#include "menu/models/ModelPicker.h"

#include "cli/Command.h"
#include "cli/ModelCatalog.h"
#include "companion/Companion.h"
#include "companion/HarnessActions.h"
#include "companion/ModelCatalogs.h"
#include "companion/PanelRows.h"
#include "companion/PanelState.h"
#include "companion/Workloads.h"
#include "menu/models/ModelPickerPreparation.h"
#include "menu/models/SelectorScrollState.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QCollator>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

// The Models tab over the preview model, with a recorded catalog of many providers, aliases and
// repeated names in place of the preview's, and the stand-in CLI's own catalog.

namespace {

using Kind = ModelPickerRows::Kind;

struct ModelPickerTest : ::testing::Test {
    // The recorded models are preset before the picker gets its companion, so its first rows
    // already come from them and tests can read the list without waiting. A fixture file that
    // can't be opened fails the test here.
    void SetUp() override {
        TestEnvironment::pinLocale("en_US");
        companion = std::make_unique<Companion>(Companion::PreviewTag{}, PreviewFixture::load());
        QFile recorded(TestEnvironment::fixture("service/models-opencode.json"));
        ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
        catalog = Wire::decode<ModelCatalog>(recorded.readAll().toStdString()).models;
        companion->modelCatalogs().preset({{"opencode", catalog}});
        picker.setClient("opencode");
        picker.setCompanion(companion.get());
    }

    static std::vector<ModelChoice> standInCatalog(const QString& harness) {
        QProcess pelm;
        const QStringList arguments =
            QStringList{"--quiet", "--output", "json", "corvane"} + Command::models(harness);
        pelm.start(TestEnvironment::pelm(), arguments);
        if (!pelm.waitForFinished(20'000) || pelm.exitCode() != 0)
            return {};
        return Wire::decode<ModelCatalog>(pelm.readAllStandardOutput().toStdString()).models;
    }

    // The list as text: "# header", "- " separators, "== All models", "[provider]", models by
    // id with a "*" when marked.
    QStringList lines() const {
        QStringList out;
        for (const auto& row : picker.rows()->rows()) {
            switch (row.kind) {
            case Kind::Header:
                out << "# " + row.title;
                break;
            case Kind::Separator:
                out << "-";
                break;
            case Kind::AllModels:
                out << "== " + row.title;
                break;
            case Kind::Provider:
                out << "[" + row.title + "]";
                break;
            case Kind::Model:
                // The mark is glued to the id, so looking for id + "*" finds a marked row, and a
                // plain id in the list means the row is there unmarked.
                out << row.modelId + (row.checked ? "*" : "");
                break;
            }
        }
        return out;
    }
    // Headings in row order with repeats kept: a provider that has models in both parts is listed
    // twice.
    QStringList providers() const {
        QStringList out;
        for (const auto& row : picker.rows()->rows())
            if (row.kind == Kind::Provider)
                out << row.title;
        return out;
    }
    // Ids in the order shown, without marks. The front one is the model that submit() takes.
    QStringList shownIds() const {
        QStringList out;
        for (const auto& row : picker.rows()->rows())
            if (row.kind == Kind::Model)
                out << row.modelId;
        return out;
    }
    // Makes a model the agent's current one. The agents are copied, changed and set back as a
    // whole list, then a turn passes so that the rows show the new mark. A name that matches no
    // agent leaves the models as they were.
    void route(const QString& harness, const QString& model) {
        auto& actions = companion->harnessActions();
        std::vector<Harness> harnesses = actions.harnesses();
        for (Harness& h : harnesses)
            if (h.harness == harness)
                h.model = model;
        actions.setHarnesses(harnesses);
        nextTurn();
    }

    // Declared before the picker, which is given a raw pointer to it: members go in reverse order,
    // so the companion outlives the picker.
    std::unique_ptr<Companion> companion;
    std::vector<ModelChoice> catalog;
    ModelPicker picker;
};

TEST_F(ModelPickerTest, SectionsFollowProviderRankAndTheOrderInForce) {
    ASSERT_TRUE(picker.hasCatalog());
    const QStringList release = lines();
    // The lines below index the first two entries, so a short list has to stop the test here.
    ASSERT_GE(release.size(), 3);
    EXPECT_EQ(release[0], "# Ordered by release date");
    EXPECT_EQ(release[1], "-");
    // Providers ranked the same in both parts, "Other" last; the rest under "All models".
    const QStringList names = providers();
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(names.front(), "Anthropic");
    EXPECT_TRUE(release.contains("== All models"));
    // The Llama model's id names no known maker: "Other".
    EXPECT_EQ(names, QStringList({"Anthropic", "OpenAI", "Google", "DeepSeek", "Mistral",
                                  "Moonshot AI", "Other", "Anthropic", "OpenAI"}));

    // By name: one part, each provider's models in numeric-aware name order.
    picker.chooseSort("Name");
    EXPECT_EQ(picker.sortRaw(), "Name");
    const QStringList byName = lines();
    EXPECT_EQ(byName[0], "# Ordered by name");
    EXPECT_FALSE(byName.contains("== All models"));
    EXPECT_TRUE(picker.parts()->rest.empty());
    // Numeric mode compares runs of digits as numbers, so "Model 9" comes before "Model 10", where
    // a plain text comparison would put it after.
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Only neighbours within one provider are compared, since the order starts afresh at each
    // heading. Equal names pass, and a group of one has nothing to compare.
    for (const auto& group : picker.parts()->latest)
        for (std::size_t i = 1; i < group.models.size(); ++i)
            EXPECT_LE(collator.compare(group.models[i - 1].name, group.models[i].name), 0)
                << group.models[i - 1].name.toStdString() << " / "
                << group.models[i].name.toStdString();
    // Both orders offer the same models.
    QStringList a = shownIds(), b;
    picker.chooseSort("Release date");
    b = shownIds();
    // The two orders list the models differently, so both lists are sorted to compare just what is
    // offered.
    a.sort();
    b.sort();
    EXPECT_EQ(a, b);
}

TEST_F(ModelPickerTest, TheStandInsCatalogListsEachProviderOnce) {
    const auto live = standInCatalog("opencode");
    ASSERT_FALSE(live.empty());
    // Takes the place of the recorded catalog from SetUp; the rows follow after the turn.
    companion->modelCatalogs().preset({{"opencode", live}});
    nextTurn();
    // Each maker's first model leads, but an OpenAI model before 6 is never a latest one.
    EXPECT_EQ(lines(),
              QStringList({"# Ordered by release date", "-", "[Anthropic]", "claude-sonnet-4-5",
                           "[DeepSeek]", "deepseek-v3.1", "[Moonshot AI]", "kimi-k2", "[Qwen]",
                           "qwen3-coder", "== All models", "[OpenAI]", "gpt-5-mini"}));
    // Five models at 32, six headings at 24 (five providers and "All models") and a base of 40
    // make 344, which is cut to the cap of 256.
    EXPECT_EQ(picker.listHeight(), 256);
    picker.setSearchText("CODER qwen");
    nextTurn();
    EXPECT_EQ(shownIds(), QStringList({"qwen3-coder"}));
}

TEST_F(ModelPickerTest, SearchKeepsModelsHoldingEveryWordOfNameAndId) {
    const QStringList all = shownIds();
    // A search of spaces alone counts as none: the header still names the order, and every model
    // stays.
    picker.setSearchText("   ");
    nextTurn();
    EXPECT_EQ(lines()[0], "# Ordered by release date");
    EXPECT_EQ(shownIds(), all);

    // Words in any order and case, one from the name and one from the id.
    const ModelChoice some = picker.parts()->latest.front().models.front();
    // Upper case here and the double space below check that neither case nor an empty word between
    // spaces affects the match.
    const QString nameWord = some.name.split(' ').last().toUpper();
    const QString idWord = some.id.left(3);
    picker.setSearchText(nameWord + "  " + idWord);
    nextTurn();
    EXPECT_EQ(lines()[0], "# Best matches by provider");
    EXPECT_TRUE(shownIds().contains(some.id));
    EXPECT_FALSE(lines().contains("== All models"));
    // The other direction: each model shown must hold both words, looked up in the recorded
    // catalog since the rows give only the id.
    for (const QString& id : shownIds()) {
        const auto m = std::find_if(catalog.begin(), catalog.end(),
                                    [&](const ModelChoice& c) { return c.id == id; });
        ASSERT_NE(m, catalog.end());
        const QString hay = (m->name + " " + m->id).toLower();
        EXPECT_TRUE(hay.contains(nameWord.toLower()) && hay.contains(idWord.toLower()));
    }

    // Nothing matches: header and separator stay in a list 72 points high.
    picker.setSearchText(nameWord + " zzqx");
    nextTurn();
    EXPECT_TRUE(picker.noMatches());
    EXPECT_EQ(lines(), QStringList({"# Best matches by provider", "-"}));
    EXPECT_EQ(picker.listHeight(), 72);
    // With no model row left there is nothing to take, and submit() reports that by returning
    // false.
    EXPECT_FALSE(picker.submit());
}

TEST_F(ModelPickerTest, WorkloadModelsAreNeverOfferedAndAWorkloadHidesTheMark) {
    // The first and last models have to differ, because one is hidden below while the other must
    // stay and keep its mark.
    const QString current = shownIds().front();
    const QString other = shownIds().back();
    route("opencode", current);
    EXPECT_TRUE(lines().contains(current + "*"));

    // A workload's model goes, even the agent's own; a current workload unmarks every row.
    StrategyChoice workload;
    workload.kind = "workload";
    workload.profileID = "w1";
    workload.name = "Fast";
    workload.model = other;
    StrategySet set;
    set.options = {workload};
    // The set is copied into the argument, so the changes made to it further down reach the
    // companion only through a second call.
    companion->workloads().setStrategySets({{"opencode", set}});
    nextTurn();
    EXPECT_FALSE(shownIds().contains(other));
    EXPECT_TRUE(lines().contains(current + "*"));
    set.options.front().model = current;
    set.options.front().isCurrent = true;
    companion->workloads().setStrategySets({{"opencode", set}});
    nextTurn();
    // Makes sure that the set does report a current workload; otherwise the missing marks below
    // would prove nothing.
    ASSERT_TRUE(set.currentWorkload());
    EXPECT_FALSE(shownIds().contains(current));
    for (const QString& line : lines())
        EXPECT_FALSE(line.endsWith('*')) << line.toStdString();
}

TEST_F(ModelPickerTest, AnAliasThatIsTheCurrentModelStaysOnOffer) {
    const auto alias = std::find_if(catalog.begin(), catalog.end(),
                                    [](const ModelChoice& m) { return ModelProvider::isAlias(m); });
    ASSERT_NE(alias, catalog.end()) << "the stand-in's catalog holds an alias";
    // An alias is normally left out of the list, so its row below can only come from being the
    // agent's model.
    EXPECT_FALSE(shownIds().contains(alias->id));
    route("opencode", alias->id);
    EXPECT_TRUE(lines().contains(alias->id + "*"));
}

TEST_F(ModelPickerTest, ChoosingSetsTheModelAndClosesTheCard) {
    // This mode stands for the open card of the agent, and choosing a model has to clear it.
    companion->panel().setExtensionMode(QStringLiteral("model:opencode"));
    // The last model is picked here and the first one by submit() below, so the mark has to move
    // between the two.
    const QString pick = shownIds().back();
    picker.choose(pick);
    nextTurn();
    EXPECT_FALSE(companion->panel().extensionMode());
    EXPECT_TRUE(lines().contains(pick + "*"));

    // Return takes the first model shown.
    companion->panel().setExtensionMode(QStringLiteral("model:opencode"));
    const QString first = shownIds().front();
    EXPECT_TRUE(picker.submit());
    nextTurn();
    EXPECT_FALSE(companion->panel().extensionMode());
    EXPECT_TRUE(lines().contains(first + "*"));

    // Without a catalog there is nothing to list or take.
    picker.setClient("unknown");
    EXPECT_FALSE(picker.hasCatalog());
    EXPECT_EQ(picker.rows()->count(), 0);
    // The card is open for a client with no catalog: submit() takes nothing and must leave the
    // mode as it is.
    companion->panel().setExtensionMode(QStringLiteral("model:unknown"));
    EXPECT_FALSE(picker.submit());
    EXPECT_TRUE(companion->panel().extensionMode());
}

TEST_F(ModelPickerTest, ANewCatalogIsPreparedRightAfterItArrivesNotAtTheFirstOpen) {
    // Has to exist before the catalogs are preset below, or it would not be there when they
    // arrive.
    ModelPickerPreparation preparation(*companion);
    // One model shorter than the agent's neighbour, so that the two catalogs can't be taken for
    // each other.
    auto changed = catalog;
    changed.pop_back();
    companion->modelCatalogs().preset({{"opencode", catalog}, {"pi", changed}});
    // Gives the kept catalog only when it was made from the wanted models. One kept for the same
    // client from other models counts as not prepared.
    const auto preparedFor = [&](const std::vector<ModelChoice>& wanted) {
        const auto made = ModelPickerCatalog::kept("pi");
        return made && made->key().catalog == wanted ? made : nullptr;
    };
    EXPECT_FALSE(preparedFor(changed)); // the arrival itself is not held up
    // Runs the work that was queued when the catalog arrived.
    QCoreApplication::processEvents();
    const auto made = preparedFor(changed);
    ASSERT_TRUE(made);
    {
        ModelPicker opened;
        opened.setCompanion(companion.get());
        opened.setClient("pi");
        EXPECT_TRUE(opened.hasCatalog());
        // Still the one made before the picker opened: opening used it and did not make another.
        EXPECT_EQ(ModelPickerCatalog::kept("pi"), made);
    }

    // A changed model of the agent changes what stays on offer: made again, also right after.
    std::vector<Harness> rows = companion->harnessActions().harnesses();
    for (Harness& h : rows)
        if (h.harness == "pi")
            h.model = changed.front().id;
    companion->harnessActions().setHarnesses(std::move(rows));
    QCoreApplication::processEvents();
    ASSERT_TRUE(ModelPickerCatalog::kept("pi"));
    // The agent's current model is part of the key, so a new model means a new preparation even
    // though the catalog is the same.
    EXPECT_EQ(ModelPickerCatalog::kept("pi")->key().preserving, changed.front().id);
}

TEST(ModelPickerSort, TheOrderIsKeptInTheUserDefaultsAndUnknownValuesMeanRelease) {
    EXPECT_EQ(ModelPicker::storedSort(std::nullopt), ModelSort::Release);
    EXPECT_EQ(ModelPicker::storedSort(QString("Alphabetical")), ModelSort::Release);
    EXPECT_EQ(ModelPicker::storedSort(QString("Name")), ModelSort::Name);
    {
        ModelPicker picker;
        picker.chooseSort("Name");
        picker.chooseSort("Newest"); // not an order: ignored
    }
    // The ignored value has not overwritten the last valid choice.
    EXPECT_EQ(UserDefaults::standard().stringValue(ModelPicker::sortKey), "Name");
    // A new picker starts from the stored order, without any call to chooseSort().
    EXPECT_EQ(ModelPicker().sort(), ModelSort::Name);
}

TEST(ModelPickerHeight, GrowsWithModelsAndSectionsUpToTheCap) {
    // Builds a group of n models named "0", "1" and so on; the height depends on how many there
    // are, not on their names.
    const auto group = [](const char* provider, int n) {
        ModelProvider::Group g{provider, {}};
        for (int i = 0; i < n; ++i)
            g.models.push_back({QString::number(i), QString::number(i), std::nullopt});
        return g;
    };
    // The sums come to a base of 40, 32 for each model and 24 for each heading: one model under
    // one provider is 96.
    EXPECT_EQ(ModelPicker::listHeight({{group("A", 1)}, {}}), 40 + 32 + 24);
    // Two groups and a rest section: the rest adds its heading.
    EXPECT_EQ(ModelPicker::listHeight({{group("A", 1)}, {group("A", 1)}}), 40 + 64 + 24 * 3);
    // A second model in the same group adds 32 and no heading, which makes 128.
    EXPECT_EQ(ModelPicker::listHeight({{group("A", 2)}, {}}), 40 + 64 + 24);
    EXPECT_EQ(ModelPicker::listHeight({{group("A", 40)}, {group("B", 3)}}), 256);
}

TEST(SelectorScrollState, HeightAndFadeFollowContentAndScroll) {
    // A fixed height or a maximum of 0 means that the case sets none.
    struct Case {
        double fixed, max, content, scrolled, height;
        bool fades;
    } cases[] = {
        {0, 340, 200, 0, 200, false},   // shorter than the maximum: its own height
        {0, 340, 600, 0, 340, true},    // capped, more below
        {0, 340, 600, 260, 340, false}, // scrolled to the end
        {100, 0, 101, 0, 100, false},   // a point over the fixed height: no fade
        {100, 0, 101.5, 0, 100, true},
        {100, 0, 40, 0, 100, false}, // fixed height even when shorter
    };
    for (const Case& c : cases) {
        SelectorScrollState s;
        s.setFixedHeight(c.fixed);
        s.setMaxHeight(c.max);
        s.setContentHeight(c.content);
        s.setContentY(c.scrolled);
        EXPECT_EQ(s.height(), c.height) << c.content;
        // What lies below the view is content less scrolled less height. 600 - 260 - 340 leaves 0
        // and no fade; 101 - 100 leaves 1, still no fade; 101.5 - 100 leaves 1.5 and fades.
        EXPECT_EQ(s.fades(), c.fades) << c.content << " " << c.scrolled;
    }
}

} // namespace
