#include "platform/data/JsonSupport.h"

#include "platform/FileContents.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>
#include <optional>
#include <utility>

#ifdef KEEPDASH_SIMDJSON
#include <simdjson.h>
#endif

namespace kd {
namespace {

// Builds the tree in the one walk of the text (a start reads every data file; two walks cost a
// fifth of a headless start), checking on the way what nlohmann's DOM parser does not report: a
// key given twice in one object (the DOM would keep one silently) and nesting too deep to walk.
// An object or list gathers its members in a scratch list of its depth and is made at its exact
// size when it closes: objects grown member by member copied all their keys at every growth.
class SyntaxCheck final : public nlohmann::json_sax<Json> {
public:
    SyntaxCheck(const std::string& file, std::string_view text, DataErrors& errors, Json& out)
        : file_(file), text_(text), errors_(errors), out_(out) {}

    bool null() override { return Put(nullptr); }
    bool boolean(bool value) override { return Put(value); }
    bool number_integer(number_integer_t value) override { return Put(value); }
    bool number_unsigned(number_unsigned_t value) override { return Put(value); }
    bool number_float(number_float_t value, const string_t&) override { return Put(value); }
    bool string(string_t& value) override { return Put(value); }
    bool binary(binary_t& value) override { return Put(std::move(value)); }
    bool start_object(std::size_t) override { return Open(true); }
    bool end_object() override { return Put(Close()); }
    bool start_array(std::size_t) override { return Open(false); }
    bool end_array() override { return Put(Close()); }

    bool key(string_t& key) override {
        Level& level = levels_[depth_ - 1];
        const auto same = [&key](const Member& member) { return member.first == key; };
        if (std::any_of(level.members.begin(), level.members.end(), same)) {
            errors_.Add(file_, ChildPath(Path(depth_ - 1), key), "duplicate key " + Quoted(key));
            ok_ = false;
        }
        level.members.emplace_back(key, nullptr);
        return true;
    }

    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& error) override {
        errors_.Add(file_, TextPlace(text_, position > 0 ? position - 1 : 0),
                    JsonSyntaxReason(error.what()));
        ok_ = false;
        return false;
    }

    bool Ok() const { return ok_; }

private:
    using Member = std::pair<std::string, Json>;

    // An object or list being read. Levels are kept when they close, so that the next object or
    // list at that depth reuses their scratch lists; a path is made only for a problem.
    struct Level {
        bool object = false;
        std::vector<Member> members;  // of an object; the last is the one being read
        std::vector<Json> elements;   // of a list
    };

    // The JSON pointer of the value being read at `depth` (0: the whole text).
    std::string Path(std::size_t depth) const {
        std::string path;
        for (std::size_t i = 0; i < depth; ++i) {
            const Level& level = levels_[i];
            path = level.object ? ChildPath(path, level.members.back().first)
                                : ChildPath(path, level.elements.size());
        }
        return path;
    }

    // Gives a complete value to the object or list being read, or makes it the whole text.
    bool Put(Json value) {
        if (depth_ == 0) {
            out_ = std::move(value);
        } else if (Level& level = levels_[depth_ - 1]; level.object) {
            level.members.back().second = std::move(value);
        } else {
            level.elements.push_back(std::move(value));
        }
        return true;
    }

    bool Open(bool object) {
        if (depth_ >= kMaxJsonDepth) {
            errors_.Add(file_, Path(depth_),
                        "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
            ok_ = false;
            return false;
        }
        if (depth_ == levels_.size()) {
            levels_.emplace_back();
        }
        levels_[depth_++].object = object;
        return true;
    }

    // The innermost object or list, made from its scratch list, which is left empty.
    Json Close() {
        Level& level = levels_[--depth_];
        if (!level.object) {
            Json list(Json::value_t::array);
            list.get_ref<Json::array_t&>().assign(std::make_move_iterator(level.elements.begin()),
                                                  std::make_move_iterator(level.elements.end()));
            level.elements.clear();
            return list;
        }
        Json object(Json::value_t::object);
        auto& members = object.get_ref<Json::object_t&>();
        members.reserve(level.members.size());
        for (Member& member : level.members) {
            // Not the ordered object's own insert, which looks for the key: duplicates are
            // reported above, and the text is refused then.
            members.emplace_back(std::move(member.first), std::move(member.second));
        }
        level.members.clear();
        return object;
    }

    const std::string& file_;
    std::string_view text_;
    DataErrors& errors_;
    Json& out_;
    std::vector<Level> levels_;
    std::size_t depth_ = 0;  // levels open
    bool ok_ = true;
};

// Edits between two words, a swap of neighbours counting as one (optimal string alignment);
// letter case does not count.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    const auto same = [&](std::size_t i, std::size_t j) {
        return std::tolower(static_cast<unsigned char>(a[i])) ==
               std::tolower(static_cast<unsigned char>(b[j]));
    };
    const std::size_t width = b.size() + 1;
    std::vector<std::size_t> d((a.size() + 1) * width);
    const auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return d[i * width + j]; };
    for (std::size_t i = 0; i <= a.size(); ++i) {
        at(i, 0) = i;
    }
    for (std::size_t j = 0; j <= b.size(); ++j) {
        at(0, j) = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1,
                                 at(i - 1, j - 1) + (same(i - 1, j - 1) ? 0 : 1)});
            if (i > 1 && j > 1 && same(i - 1, j - 2) && same(i - 2, j - 1)) {
                at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
            }
        }
    }
    return at(a.size(), b.size());
}

#ifdef KEEPDASH_SIMDJSON
bool Replay(simdjson::dom::element value, SyntaxCheck& check);

bool ReplayList(simdjson::dom::array list, SyntaxCheck& check) {
    if (!check.start_array(static_cast<std::size_t>(-1))) {
        return false;
    }
    for (const simdjson::dom::element element : list) {
        if (!Replay(element, check)) {
            return false;
        }
    }
    return check.end_array();
}

bool ReplayObject(simdjson::dom::object object, SyntaxCheck& check) {
    if (!check.start_object(static_cast<std::size_t>(-1))) {
        return false;
    }
    for (const simdjson::dom::key_value_pair member : object) {
        std::string key(member.key);
        if (!check.key(key) || !Replay(member.value, check)) {
            return false;
        }
    }
    return check.end_object();
}

bool ReplayString(std::string_view text, SyntaxCheck& check) {
    std::string value(text);
    return check.string(value);
}

// Feeds a parsed value to the checker as nlohmann's parser does while it reads the text: the
// same calls in the same order, a number's kind told as nlohmann tells it (a whole number is
// unsigned unless it is negative). False when the checker stops.
bool Replay(simdjson::dom::element value, SyntaxCheck& check) {
    using Type = simdjson::dom::element_type;
    switch (value.type()) {
        case Type::ARRAY:
            return ReplayList(value.get_array().value_unsafe(), check);
        case Type::OBJECT:
            return ReplayObject(value.get_object().value_unsafe(), check);
        case Type::INT64:
            if (const std::int64_t number = value.get_int64().value_unsafe(); number < 0) {
                return check.number_integer(number);
            }
            return check.number_unsigned(value.get_uint64().value_unsafe());
        case Type::UINT64:
            return check.number_unsigned(value.get_uint64().value_unsafe());
        case Type::DOUBLE:
            return check.number_float(value.get_double().value_unsafe(), {});
        case Type::STRING:
            return ReplayString(value.get_string().value_unsafe(), check);
        case Type::BOOL:
            return check.boolean(value.get_bool().value_unsafe());
        case Type::NULL_VALUE:
            return check.null();
    }
    return false;
}

// simdjson reads the text several times faster than nlohmann's lexer, which was half of a
// headless start. It reads only well-formed text, and refuses all that nlohmann refuses (bad
// syntax, bad UTF-8, lone surrogates, numbers out of range, a byte order mark) and a few texts
// nlohmann takes (integers past 64 bits): what it refuses is read again by nlohmann, so every
// message, its place and the tree built are what they were. None when it refuses the text.
std::optional<bool> ParseFast(SyntaxCheck& check, std::string_view text) {
    thread_local simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(text.data(), text.size()).get(root) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    return Replay(root, check);
}
#endif

// Reads `text` through `check`: whether the whole text was read.
bool Parse(SyntaxCheck& check, std::string_view text) {
#ifdef KEEPDASH_SIMDJSON
    if (const std::optional<bool> parsed = ParseFast(check, text)) {
        return *parsed;
    }
#endif
    return Json::sax_parse(text.begin(), text.end(), &check);
}

}  // namespace

bool ParseJson(const std::string& file, std::string_view text, Json& out, DataErrors& errors) {
    out = nullptr;
    SyntaxCheck check(file, text, errors, out);
    const bool parsed = Parse(check, text);
    if (!parsed || !check.Ok()) {
        out = nullptr;
        return false;
    }
    return true;
}

const Json* Member(const Json& object, const char* key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Paths are made for every member the loader reads: each is sized once, not grown.
std::string ChildPath(std::string_view path, std::string_view key) {
    std::string child;
    child.reserve(path.size() + 1 + key.size());
    child += path;
    child += '/';
    for (const char c : key) {
        if (c == '~') {
            child += "~0";
        } else if (c == '/') {
            child += "~1";
        } else {
            child += c;
        }
    }
    return child;
}

std::string ChildPath(std::string_view path, std::size_t index) {
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), index).ptr;
    std::string child;
    child.reserve(path.size() + 1 + static_cast<std::size_t>(end - digits));
    child += path;
    child += '/';
    child.append(digits, end);
    return child;
}

std::string Describe(const Json& value) {
    constexpr std::size_t kLongest = 40;
    switch (value.type()) {
        case Json::value_t::array:
            return value.empty() ? "an empty list" : "a list of " + std::to_string(value.size());
        case Json::value_t::object:
            return "an object";
        default: {
            std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
            if (text.size() > kLongest) {
                text = text.substr(0, kLongest) + "...";
            }
            return text;
        }
    }
}

std::string Suggestion(std::string_view word, const std::vector<std::string_view>& known) {
    constexpr std::size_t kLongestWord = 64;  // longer ones are no misspelt names
    const std::size_t allowed = std::max<std::size_t>(1, word.size() / 3);
    std::string_view best;
    std::size_t bestDistance = allowed + 1;
    for (const std::string_view candidate : known) {
        const std::size_t gap = candidate.size() > word.size() ? candidate.size() - word.size()
                                                               : word.size() - candidate.size();
        if (word.size() > kLongestWord || gap > allowed) {
            continue;
        }
        const std::size_t distance = EditDistance(word, candidate);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    }
    return best.empty() ? "" : " (did you mean " + Quoted(best) + "?)";
}

std::string Quoted(std::string_view word) {
    // Appended, not "'" + std::string(word) + "'": GCC 12 at -O3 sees a false overlap in that.
    std::string quoted;
    quoted.reserve(word.size() + 2);
    quoted += '\'';
    quoted += word;
    quoted += '\'';
    return quoted;
}

void CheckKeys(const Json& object, const std::vector<std::string_view>& known,
               const std::string& file, const std::string& path, std::string_view owner,
               DataErrors& errors) {
    for (const auto& [key, value] : object.items()) {
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            errors.Add(file, ChildPath(path, key),
                       "unknown key " + Quoted(key) + " in " + std::string(owner) +
                           Suggestion(key, known));
        }
    }
}

}  // namespace kd
