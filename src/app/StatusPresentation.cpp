/*
 * Turns usage, spend and warning state into what the status item shows. The order inside make
 * matters, since later parts read earlier ones: today's spend and the limit, then the text, then
 * the image by priority, and last the title, tint, label and tooltip. mayResize compares a
 * finished result with what the button showed before.
 */
#include "app/StatusPresentation.h"

#include "usage/HistoryRange.h"
#include "usage/NumberFormat.h"
#include "usage/SpendLimits.h"

namespace {

// What was spent outside the gateway on the days of the range, from the read that covers it.
double outsideSpend(const HistoryRange& range, const std::optional<AISpend>& base,
                    const std::map<StatusPresentation::Key, AISpend>& reads, const QDateTime& now,
                    const Calendar& calendar) {
    const auto read = SpendLimits::spendData(range, base, reads, now, calendar);
    // Without a read for the range the outside part counts as 0, so today's figure is then the
    // gateway's alone.
    if (!read)
        return 0;
    double sum = 0;
    for (const AISpend::Source& source : read->outsideCorvane(range.spendDates(now, calendar)))
        sum += source.amount;
    return sum;
}

} // namespace

QString StatusPresentation::restartText(int count) {
    // Only 1 is singular. A count of 0 also builds a text in make, but it is not shown, because
    // the warning needs a count above 0.
    if (count == 1)
        return QStringLiteral("1 session needs a restart");
    return QString::number(count) + QStringLiteral(" sessions need a restart");
}

StatusPresentation StatusPresentation::make(const Inputs& in, const QDateTime& now,
                                            const Calendar& calendar,
                                            const std::optional<QColor>& developmentTint,
                                            const QLocale& locale) {
    StatusPresentation out;

    // The limit the gauge and the percent follow: its own period's use, whatever range the
    // panel is showing, as the other choices always mean today.
    const std::optional<AISpend::Progress> limit =
        SpendLimits::effectiveLimit(in.usage, in.rangeUsage, in.aiSpend, now, calendar);

    // Stays empty, not 0, when usage has no spend, even if outside spend is known. With 4.20 from
    // the gateway and 1.30 outside it is 5.50.
    if (in.usage && in.usage->spend())
        out.todaySpend = *in.usage->spend() + outsideSpend(HistoryRange::today(), in.aiSpend,
                                                           in.rangeSpend, now, calendar);

    out.signInWarning = in.signInWarning;
    // A needed sign-in suppresses both the text and the restart warning, even with a restart count
    // of 3, so the two warnings are never set together.
    if (!in.signInWarning) {
        const std::optional<double> savings =
            in.usage ? in.usage->savings() : std::optional<double>();
        out.text = StatusDisplays::text(in.display, out.todaySpend, savings, limit, locale);
        out.restartWarning = in.restartCount > 0;
    }

    // The first match wins, and the gauge appears only when there is neither a warning nor a text.
    // Without a limit its figures stay empty; a text without a warning leaves the image at none.
    if (out.signInWarning) {
        out.image = Image::signInWarning;
    } else if (out.restartWarning) {
        out.image = Image::restartWarning;
    } else if (!out.text) {
        out.image = Image::gauge;
        if (limit) {
            out.used = limit->spent;
            out.budget = limit->amount;
        }
    }

    if (out.text)
        out.title = out.restartWarning ? QStringLiteral(" ") + *out.text : *out.text;
    if (developmentTint && out.text)
        out.tint = developmentTint;

    const QString restart = restartText(in.restartCount);
    if (out.signInWarning)
        out.accessibilityLabel = QStringLiteral("Pelm Corvane: sign in needed");
    else if (out.restartWarning)
        out.accessibilityLabel = QStringLiteral("Pelm Corvane spend, ") + restart;
    else
        out.accessibilityLabel = QStringLiteral("Pelm Corvane spend");

    if (out.signInWarning) {
        out.toolTip = QStringLiteral("Pelm Corvane · Signed out. Sign in to see today's spend.");
    } else {
        out.toolTip = QStringLiteral("Pelm Corvane · ");
        // The restart note ends in a line break, so the day's figures start on the second line.
        if (out.restartWarning)
            out.toolTip += restart + QStringLiteral(" to use new settings\n");
        out.toolTip += Wire::money(out.todaySpend, locale) + QStringLiteral(" spent today");
        if (in.usage && in.usage->showsMeaningfulSavings())
            out.toolTip += QStringLiteral(" · ") + Wire::money(in.usage->savings(), locale) +
                           QStringLiteral(" saved today");
    }
    return out;
}

// With a restart warning and the text "12", the shown " 12" differs from "12", so the answer is
// true even if nothing changed. Without a text both are empty and the later tests decide.
bool StatusPresentation::mayResize(const Shown& before) const {
    // The shown title carries the warning's leading space, so a warning always counts.
    if (before.title != text.value_or(QString()))
        return true;
    const bool needsImage = image != Image::none;
    if (before.hasImage != needsImage)
        return true;
    // Catches a swap between images, such as gauge to warning, which the test for having an image
    // at all lets through.
    return before.signInWarning != signInWarning || before.restartWarning != restartWarning;
}
