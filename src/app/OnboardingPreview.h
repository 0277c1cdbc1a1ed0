#pragma once

#include <QString>
#include <QStringList>

// `--onboarding-preview --page <name> [--state <name>] [--snapshot file.png] [--delay s]`: the
// onboarding window showing one page in a chosen state on sample data, with no CLI and nothing
// stored. With --snapshot it writes the picture and exits (1, with a line on standard error,
// when the picture cannot be made or written); without, it stays until closed.
namespace OnboardingPreview {

int run(int argc, char** argv);

// The pages and, for each, its states (the first is the default).
QStringList pages();
QStringList states(const QString& page);

} // namespace OnboardingPreview
