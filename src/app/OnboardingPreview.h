#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class OnboardingModel;
class QQuickWindow;

// `--onboarding-preview --page <name> [--state <name>] [--snapshot file.png] [--delay s]`: the
// onboarding window showing one page in a chosen state on sample data, with no CLI and nothing
// stored. With --snapshot it writes the picture and exits (1, with a line on standard error,
// when the picture cannot be made or written); without, it stays until closed.
namespace OnboardingPreview {

int run(int argc, char** argv);

// The pages and, for each, its states (the first is the default).
QStringList pages();
QStringList states(const QString& page);
// Puts a model into a page's state as the preview shows it; false for an unknown page or state
// and for the prompt's, which are no state of the model.
bool apply(const QString& page, const QString& state, OnboardingModel& model, const QDateTime& now);
// Whether the page is the connectors-only window.
inline bool connectorsOnly(const QString& page) {
    return page == QLatin1String("connectors-only");
}
// The start-at-login prompt's surface in one of the prompt page's states.
QQuickWindow* showPrompt(const QString& state);

} // namespace OnboardingPreview
