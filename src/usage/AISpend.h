#pragma once

#include "usage/Amount.h"
#include "usage/SpendProgress.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

// The reply of the AI-spend command: the account's spend series over a window of UTC days,
// spend through the service and outside it together, with the spend limit and freshness.
struct AISpend {
    struct Limit {
        std::optional<Amount> amount;
        std::optional<Amount> currentSpend;
        std::optional<QString> interval;
        std::optional<QString> name;
        std::optional<QString> source;
        std::optional<bool> autoLockEnabled;
        std::optional<std::vector<double>> thresholdPercentages;

        static Limit decode(const Wire::Fields& f);
    };

    struct Series {
        struct Point {
            std::optional<QString> bucketDate;
            std::optional<Amount> costUsd;

            static Point decode(const Wire::Fields& f);
        };
        struct Model {
            std::optional<QString> model;
            std::optional<QString> modelKey;
            std::optional<Amount> totalCostUsd;
            std::optional<Amount> totalInputTokens;
            std::optional<Amount> totalOutputTokens;
            std::optional<Amount> totalCachedInputTokens;

            // The positive token figures added up (0 when none is).
            double tokens() const;
            static Model decode(const Wire::Fields& f);
        };

        std::optional<QString> provider;
        std::optional<QString> product;
        std::optional<QString> corvaneApiKeyId;
        std::optional<QString> displayLabel;
        std::optional<Amount> totalCostUsd;
        std::optional<std::vector<Model>> modelBreakdown;
        std::optional<std::vector<Point>> points;

        static Series decode(const Wire::Fields& f);
    };

    // The maker's own AI products.
    enum class FirstParty { vistrel, lumeth };
    struct FirstParties {
        static constexpr std::array<FirstParty, 2> allCases{FirstParty::vistrel,
                                                            FirstParty::lumeth};
        static QString rawValue(FirstParty party);
        static std::optional<FirstParty> fromRawValue(const QString& raw);
        // The raw value capitalised.
        static QString name(FirstParty party);
        // Product id to part name, four entries.
        static const std::map<QString, QString>& vistrelParts();
        // The product ids that count as the hosted agent service, six ids.
        static const QSet<QString>& vistrelProducts();
    };

    // An AI provider whose own apps' spend the account reports.
    struct Direct {
        // The source id, which is also the id of the harness whose direct spend it stands for.
        QString id;
        QString name;
        std::map<QString, QString> products;

        // Keyed by upper-case provider: OPENAI, ANTHROPIC, CURSOR.
        static const std::map<QString, Direct>& all();
        static const QSet<QString>& ids();
    };

    // One spend source outside the service, as the menu lists it.
    struct Source {
        struct Part {
            QString name;
            double amount = 0;
            std::vector<Part> models;
            bool operator==(const Part&) const = default;
        };

        QString id;
        QString name;
        double amount = 0;
        // Named shares (products), largest first.
        std::vector<Part> parts;
        // The share no named part accounts for ("Your sessions").
        std::optional<Part> own;
        std::vector<Part> models;
        // The model figures were scaled down from a longer window.
        bool modelsEstimated = false;
        QString tile;
        double tokens = 0;

        bool operator==(const Source&) const = default;

        static inline const QString corvaneRestID = QStringLiteral("corvane-rest");
        bool isFirstParty() const;
        bool isDirect() const;
        bool isHarnessLike() const { return isFirstParty() || isDirect(); }
    };

    // Where a series' spend belongs outside the service.
    struct Outside {
        QString id;
        QString name;
        std::optional<FirstParty> firstParty;
        // Points into Direct::all().
        const Direct* direct = nullptr;
    };

    using Progress = SpendProgress;

    std::optional<bool> available;
    std::optional<Limit> spendLimit;
    std::optional<std::vector<Series>> series;
    std::optional<bool> stale;
    std::optional<QString> fetchedAt;
    std::optional<QString> startDate;
    std::optional<QString> endDate;
    std::optional<QString> reason;

    static AISpend decode(const Wire::Fields& f);

    bool isAvailable() const { return available == true; }

    // The UTC day key of an ISO date or timestamp or an RFC 1123 date; none when none reads.
    static std::optional<QString> day(const QString& text);
    // `fetchedAt` read as an ISO timestamp with a zone (six fraction digits or none).
    std::optional<QDateTime> fetchedDate() const;
    std::optional<QDateTime> staleSince() const;
    // The read to use instead of this one (the base read): `other` when it is available and
    // either fetch date is unknown or it is no older than 1.5 AI-spend ages before this one;
    // nullptr keeps this one.
    const AISpend* yields(const AISpend* other) const;
    bool covers(const QSet<QString>& days) const;
    // Lowest and highest day key of the window.
    std::optional<std::pair<QString, QString>> coveredDays() const;
    // Positive point costs per UTC day over every series; empty unless available.
    std::map<QString, double> dailyTotals() const;
    // gpt-4o-mini gives GPT-4o Mini, claude-sonnet-4-5 gives Claude Sonnet 4.5.
    static QString modelLabel(const QString& key);

    // The spend limit as progress, when the read is available and the limit's figures are
    // finite and not negative.
    std::optional<Progress> limit() const;

    // Spend outside the service.
    static std::optional<Outside> outsideSource(const Series& series);
    static QString seriesLabel(const Series& series);
    static QString productLabel(const QString& product);
    double corvaneTotal(const QSet<QString>& dates) const;
    std::vector<Source> outsideCorvane(const QSet<QString>& dates) const;
};
