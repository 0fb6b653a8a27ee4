#pragma once
// Internal to the data readers (kd_data's, and the animation file's in kd_anim): reading JSON text
// with the checks the DOM parser leaves out, JSON pointer paths, and the small pieces every error
// message is made of, so that every kind of data file reports its problems alike.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/DataError.h"

namespace kd {

// Ordered, so that written files keep the order of objects and fields, and problems are reported
// in the order of the file.
using Json = nlohmann::ordered_json;

/// Deeper JSON than this is refused before it is built, so that no walk over it can run out of
/// stack.
inline constexpr std::size_t kMaxJsonDepth = 200;

/// Parses `text` into `out`. On a syntax error, a duplicate key or too deep a nesting, reports
/// it against `file` and returns false (`out` is then null).
bool ParseJson(const std::string& file, std::string_view text, Json& out, DataErrors& errors);

/// The member `key` of `object`, or null when there is none (or `object` is no object).
const Json* Member(const Json& object, const char* key);

/// The JSON pointer of member `key` (escaped as RFC 6901 says) or element `index` of `path`.
std::string ChildPath(std::string_view path, std::string_view key);
std::string ChildPath(std::string_view path, std::size_t index);

/// A short account of a value for messages: "\"fast\"", "12", "a list of 3", "an object".
std::string Describe(const Json& value);

/// " (did you mean 'x'?)" when one of `known` is a likely misspelling of `word`, else "".
std::string Suggestion(std::string_view word, const std::vector<std::string_view>& known);

/// The word in single quotes.
std::string Quoted(std::string_view word);

/// Reports every member of `object` whose key is not in `known`, as "unknown key".
void CheckKeys(const Json& object, const std::vector<std::string_view>& known,
               const std::string& file, const std::string& path, std::string_view owner,
               DataErrors& errors);

}  // namespace kd
