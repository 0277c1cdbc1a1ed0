#pragma once

#include "companion/Account.h"
#include "companion/CLIGateway.h"
#include "companion/Companion.h"
#include "companion/RefreshLoop.h"
#include "support/StandInServices.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"
#include "workload/WorkloadEditorController.h"
#include "workload/WorkloadEditorModel.h"
#include "workload/WorkloadWindow.h"

#include <gtest/gtest.h>
#include <memory>

// What the editor's tests over the stand-in CLI share: a live companion signed in through the
// stand-in in the test's home, an editor opened on it the way the app opens one, and the
// orderly shutdown that waits for every run of the CLI to end.
class StandInEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestEnvironment::setEnv("PELM_STANDIN_HOME", standIn.toStdString());
        TestEnvironment::setEnv("PELM_STANDIN_NO_AGENT_FILES", "1");
        LaunchOptions options;
        options.cli = TestEnvironment::pelm();
        companion = std::make_unique<Companion>(options, standInServices());
        ASSERT_TRUE(waitUntil([&] { return companion->account().signedInUser().has_value(); },
                              std::chrono::seconds(30)));
    }
    void TearDown() override {
        editor.reset();
        companion->shutdown();
        // Cancelled runs end at their next check; the model goes once none is left.
        waitUntil([&] {
            return !companion->refreshLoop().refreshing() &&
                   companion->gateway().runsInFlight() == 0;
        });
        companion.reset();
    }

    // An editor's model without a window; its closes are counted.
    std::unique_ptr<WorkloadEditorModel> editorModel(std::optional<WorkloadDetail> editing = {}) {
        auto model = std::make_unique<WorkloadEditorModel>(*companion, "codex", std::move(editing));
        model->close = [this] {
            ++closes;
        };
        return model;
    }
    // An editor in its window, shown, placed, active and at rest.
    void openEditor(const QString& client, std::optional<WorkloadDetail> editing = {}) {
        editor = std::make_unique<WorkloadEditorController>(*companion, client, std::move(editing));
        editor->onClose = [this] {
            ++closes;
        };
        editor->show();
        WorkloadWindow& window = editor->window();
        ASSERT_TRUE(waitUntil([&] { return window.isExposed() && window.placed(); },
                              std::chrono::seconds(30)));
        window.requestActivate();
        ASSERT_TRUE(waitUntil([&] { return window.isActive() && !window.animating(); },
                              std::chrono::seconds(30)));
    }

    QString standIn = TestEnvironment::home() + "/standin";
    std::unique_ptr<Companion> companion;
    std::unique_ptr<WorkloadEditorController> editor;
    int closes = 0;
};
