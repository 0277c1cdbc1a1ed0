#pragma once

#include "platform/Json.h"

#include <QDate>
#include <optional>
#include <string>
#include <vector>

// The demo account the stand-in plays: its seeded state, catalogs and figures. Usage and spend
// come from the state's seed and the dates asked for, so the same dates give the same numbers.
namespace DemoAccount {

struct HarnessProfile {
    std::string id;
    std::string name;
    double dailyBase = 0;                               // US dollars on an ordinary weekday
    bool ownProviderKey = false;                        // billed to the user's own provider key
    bool routed = true;                                 // routing saves money
    std::vector<std::pair<std::string, double>> models; // model id and share
};

// Harnesses with usage, "api" last (traffic of keys no harness uses).
const std::vector<HarnessProfile>& profiles();
const HarnessProfile* profile(const std::string& id);

std::string defaultOrigin();
// The local day the account lives in: $PELM_STANDIN_TODAY (yyyy-MM-dd) pins it for fixtures.
QDate today();
Json seededState();

// Model catalogs (configure models) and labels.
Json modelCatalog(const std::string& harness);
bool offersModel(const std::string& harness, const std::string& model);
std::string modelLabel(const std::string& model);

// One day's figures of one harness and model.
struct Figures {
    double spend = 0;
    double estimated = 0;
    double ownKeys = 0;
    double unbilled = 0;
    double savings = 0;
    long long tokens = 0;
    long long input = 0;
    long long cached = 0;
    long long requests = 0;
    void add(const Figures& other);
};
Figures figures(const Json& state, const QDate& day, const std::string& harness,
                const std::string& model);

struct UsageQuery {
    int days = 1;
    QDate end;
    std::optional<std::string> harness;
    std::string by; // "", "harness" or "key"
};
Json usage(const Json& state, const UsageQuery& query);

struct SpendQuery {
    QDate start;
    QDate end;
    std::optional<std::string> model;
};
Json aiSpend(const Json& state, const SpendQuery& query);
Json aiSpendTagKeys(const Json& state, const SpendQuery& query);
Json aiSpendTag(const Json& state, const std::string& tag, const SpendQuery& query);

Json benchmarks();
Json vivizavovoModels(const std::optional<std::string>& capable);

} // namespace DemoAccount
