#pragma once
// JSON forms of reflected values, shared by loading, dumping and scenario checks.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/reflection.h"

namespace cb {

using Json = nlohmann::json;

// Reads `j` into the value at `p`; false with `error` set when `j` has the wrong form.
bool readValue(ValueKind kind, const Json& j, void* p, std::string& error);
Json writeValue(ValueKind kind, const void* p);
// Short description of a JSON value for messages ("a string", "the number 3").
std::string describe(const Json& j);
// Empty when `j` nests at most `limit` arrays and objects deep; otherwise says
// so. Walks without recursing, so any depth is safe to ask about.
std::string jsonTooDeep(const Json& j, int limit);
// Loose equality for checks: numbers within `tolerance`, arrays and objects
// member by member.
bool jsonNear(const Json& actual, const Json& expected, double tolerance = 1e-4);

}  // namespace cb
