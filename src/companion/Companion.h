#pragma once

#include "cli/LaunchOptions.h"
#include "companion/CompanionHooks.h"
#include "companion/CompanionParts.h"
#include "companion/CompanionServices.h"
#include "companion/ModelLife.h"
#include "companion/PreviewFixture.h"
#include "usage/Calendar.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>

class CompanionCommands;
class PreviewSource;

// The one central model of the menu bar, main thread only: the facade the views and the app
// observe. It owns the sub-models, each holding and announcing its own state through its own
// changed(Field), and the reads that write into them without publishing anything of their own:
// WorkloadReads (the workloads' lists, details, options and save), HistoryReads (the history's
// commands and the reads they start) and RefreshReads (what a refresh reads and where it lands).
// What stays here is the model's life; the commands are CompanionCommands' (the sign-out among
// them) and the history's reads' own, reached as the views reach them through their watch. The
// sub-models are made by SubModels and named by CompanionParts.
class Companion : public QObject, public CompanionParts {
    Q_OBJECT
    Q_MOC_INCLUDE("companion/Account.h")
    Q_MOC_INCLUDE("companion/AppSettings.h")
    Q_PROPERTY(Account* account READ accountObject CONSTANT)
    Q_PROPERTY(bool isPreview READ isPreview CONSTANT)
    Q_PROPERTY(AppSettings* settings READ settingsObject CONSTANT)

public:
    // ===== Life
    // The application's instance: reads the stored settings, starts the tick, the sign-in
    // watch, puts back the day's caches and starts the first refresh and session scan.
    explicit Companion(LaunchOptions options, CompanionServices services = {},
                       QObject* parent = nullptr);
    // The preview model of the onboarding: sample data, no CLI, no timer, no stored settings.
    struct PreviewTag {};
    Companion(PreviewTag, const PreviewFixture::Snapshot& snapshot, CompanionServices services = {},
              QObject* parent = nullptr);
    ~Companion() override;

    // Runs once: no new work starts, the tick stops and every worker is cancelled.
    void shutdown();
    void sleep();
    void wake();
    // The panel or the menu shown: a session scan, and a refresh when the data has aged.
    void panelVisible(bool shown);
    void menuOpened();
    bool visible() const { return life_.visible; }
    bool sleeping() const { return life_.sleeping; }
    bool quitting() const { return life_.quitting; }
    // The onboarding's preview, given its sample in place of the reads.
    bool isPreview() const { return preview_ != nullptr; }

    // ===== The sub-models, each publishing its own state, by name (CompanionParts); the two
    // that QML reads as properties.
    Account* accountObject() const;
    AppSettings* settingsObject() const;
    const SubModels& subModels() const override;
    // The app's commands, for the views that call them through their watch.
    CompanionCommands& commands() const;

    // ===== Derived values
    bool rangeSettled() const;
    // The model's clock and local calendar, for the views that count days with it.
    QDateTime currentTime() const;
    Calendar localCalendar() const;

    // ===== What the commands reach outside the model, as the services take them.
    void setHooks(CompanionHooks hooks);
    const CompanionHooks& hooks() const { return hooks_; }

private:
    friend struct CompanionTestAccess;

    // ===== Start-up (Companion.cpp)
    void startUp();

    // ===== The panel shown and the tick's scan (Companion.cpp)
    void refreshOnOpen();

    // ===== State
    // The preview's answers in place of the reads; none in the live model.
    std::unique_ptr<PreviewSource> preview_;
    CompanionServices services_;
    LaunchOptions options_;
    // What a restored cache is measured against: written shortly before, it is not shown stale.
    const QDateTime launchedAt_ = services_.clock->now();
    // The app's state folder: the day's snapshot and spend, the settings-change ledger.
    QString snapshotDirectory_;

    // The facade's own: every entry point reads them, and no sub-model owns the panel being
    // shown, the machine's sleep or the quit; the sub-models that wait on them read them here.
    ModelLife life_;
    CompanionHooks hooks_;
    // Made after what they read above, in the order of their dependencies (SubModels).
    std::unique_ptr<SubModels> models_;
    // The commands' steps, over the sub-models; made with them.
    std::unique_ptr<CompanionCommands> commands_;
};
