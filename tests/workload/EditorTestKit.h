#pragma once

#include "companion/Companion.h"
#include "support/Wait.h"
#include "workload/WorkloadEditorController.h"
#include "workload/WorkloadEditorModel.h"
#include "workload/WorkloadWindow.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// What the editor's tests share: models named "M <id>", a preview companion with no catalogs or
// workload lists of its own (the tests hand them over as reads would), and an editor window on
// it whose clock the test moves.
namespace EditorTestKit {

inline std::vector<ModelChoice> models(const QStringList& ids) {
    std::vector<ModelChoice> out;
    for (const QString& id : ids)
        out.push_back({id, QStringLiteral("M ") + id, std::nullopt});
    return out;
}

inline std::unique_ptr<Companion> emptyPreview() {
    PreviewFixture::Snapshot sample = PreviewFixture::load();
    sample.modelChoices.clear();
    sample.strategySets.clear();
    return std::make_unique<Companion>(Companion::PreviewTag{}, sample);
}

class WindowTest : public ::testing::Test {
protected:
    WorkloadEditorController& open(std::optional<WorkloadDetail> editing = {}) {
        controller = std::make_unique<WorkloadEditorController>(
            *companion, "codex", std::move(editing), [this] { return now; });
        controller->onClose = [this] {
            ++closes;
        };
        controller->show();
        // Placed once the page has measured itself.
        EXPECT_TRUE(waitUntil([&] { return window().isExposed() && window().placed(); }));
        return *controller;
    }
    WorkloadWindow& window() { return controller->window(); }
    WorkloadEditorModel& model() { return controller->model(); }

    double now = 1000;
    std::unique_ptr<Companion> companion = emptyPreview();
    std::unique_ptr<WorkloadEditorController> controller;
    int closes = 0;
};

} // namespace EditorTestKit
