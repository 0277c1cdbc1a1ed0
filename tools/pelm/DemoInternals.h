#pragma once

#include "DemoAccount.h"

#include <cstdint>
#include <map>
#include <string>

// Pieces the demo account's files share: the seeded randomness, the model table and lookups in
// the state.
namespace DemoAccount::detail {

// A number in [0, 1) that depends only on the seed, the name and the day.
double unit(std::int64_t seed, const std::string& name, std::int64_t day);
double round4(double value);
double round2(double value);

struct ModelInfo {
    const char* id;
    const char* name;
    double pricePerMillion; // blended US dollars per million tokens
    double cacheShare;
};
const ModelInfo* modelInfo(const std::string& id);

std::int64_t seedOf(const Json& state);
QDate historyStart(const Json& state);
QDate pinnedDay();
std::string isoDay(const QDate& day);
std::string field(const Json& row, const char* key);
std::string harnessName(const Json& state, const std::string& id);
// The key each harness's traffic went through ("api" for traffic of keys no harness uses).
std::map<std::string, std::string> keyOfHarness(const Json& state);
std::string keyName(const Json& state, const std::string& keyId);

} // namespace DemoAccount::detail
