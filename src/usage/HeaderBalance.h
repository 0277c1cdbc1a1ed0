#pragma once

#include <QLocale>
#include <QString>
#include <optional>

struct Usage;

// The credit line under the day's spend in the usage header: the credit balance, an unlimited
// balance, or the day's tokens when the account reports no credit figure.
class HeaderBalance {
public:
    enum class Mode { amount, unlimited, tokens };

    Mode mode = Mode::amount;
    QString label;
    QString value;
    std::optional<QString> detail;

    // `outsideTokens`: tokens of AI use outside the service, added in tokens mode.
    HeaderBalance(const std::optional<Usage>& usage, double outsideTokens,
                  const QLocale& locale = QLocale());
    HeaderBalance(const Usage& usage, double outsideTokens, const QLocale& locale = QLocale());
    HeaderBalance(Mode mode, QString label, QString value, std::optional<QString> detail)
        : mode(mode), label(std::move(label)), value(std::move(value)), detail(std::move(detail)) {}

    bool showsSubtitles() const { return mode != Mode::tokens; }
    bool operator==(const HeaderBalance&) const = default;

private:
    void build(const Usage* usage, double outsideTokens, const QLocale& locale);
};
