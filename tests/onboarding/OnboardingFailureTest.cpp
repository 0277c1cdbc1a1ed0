/*
 * Checks the wording for a failed CLI run against the button its page offers, pinning the button's
 * title first so that a renamed button fails here too.
 */
#include "onboarding/flow/OnboardingFailure.h"

#include "cli/CLIError.h"
#include "onboarding/connectors/ConnectorsPageModel.h"

#include <gtest/gtest.h>

namespace {

// The pages that show a failed CLI run offer "Try again", never the menu's Refresh.
TEST(OnboardingFailure, TheHintNamesTheButtonThePageOffers) {
    const auto failed = ConnectorsPageModel::Content::make({OnboardingCatalog::Case::failed, {}},
                                                           false, {}, std::nullopt, false);
    ASSERT_EQ(failed.primaryTitle, "Try again");
    // A timeout and a null pointer, which holds no exception to read, get fixed sentences with the
    // hint; a failure carrying its own message shows just that.
    const struct {
        std::exception_ptr error;
        QString text;
    } rows[] = {
        {std::make_exception_ptr(CLIError::timedOut()),
         "The CLI took too long to answer. Try again."},
        {nullptr, "CLI request failed. Try again."},
        {std::make_exception_ptr(CLIError::failed(1, "Corvane is down.")), "Corvane is down."},
    };
    for (const auto& row : rows) {
        const QString text = OnboardingFailure::describe(row.error);
        EXPECT_EQ(text, row.text);
        EXPECT_FALSE(text.contains("Refresh")) << text.toStdString();
    }
}

} // namespace
