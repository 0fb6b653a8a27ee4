#include "platform/data/JsonSupport.h"

#include "platform/FileContents.h"

#include <algorithm>
#include <cctype>

namespace kd {
namespace {

// Builds the DOM in the one walk of the text (a start reads every data file; two walks cost a
// fifth of a headless start), checking on the way what the DOM parser does not report: a key
// given twice in one object (the DOM would keep one silently) and nesting too deep to walk.
class SyntaxCheck final : public nlohmann::json_sax<Json> {
public:
    SyntaxCheck(const std::string& file, std::string_view text, DataErrors& errors, Json& out)
        : file_(file), text_(text), errors_(errors), dom_(out, false) {}

    bool null() override { return dom_.null() && Value(); }
    bool boolean(bool value) override { return dom_.boolean(value) && Value(); }
    bool number_integer(number_integer_t value) override {
        return dom_.number_integer(value) && Value();
    }
    bool number_unsigned(number_unsigned_t value) override {
        return dom_.number_unsigned(value) && Value();
    }
    bool number_float(number_float_t value, const string_t& text) override {
        return dom_.number_float(value, text) && Value();
    }
    bool string(string_t& value) override { return dom_.string(value) && Value(); }
    bool binary(binary_t& value) override { return dom_.binary(value) && Value(); }
    bool start_object(std::size_t size) override { return Open(true) && dom_.start_object(size); }
    bool end_object() override { return dom_.end_object() && Close(); }
    bool start_array(std::size_t size) override { return Open(false) && dom_.start_array(size); }
    bool end_array() override { return dom_.end_array() && Close(); }

    bool key(string_t& key) override {
        Level& level = levels_[depth_ - 1];
        const auto seen = level.keys.begin() + static_cast<std::ptrdiff_t>(level.count);
        if (std::find(level.keys.begin(), seen, key) != seen) {
            errors_.Add(file_, ChildPath(Path(depth_ - 1), key), "duplicate key " + Quoted(key));
            ok_ = false;
        }
        if (level.count < level.keys.size()) {
            level.keys[level.count] =
                key;  // into a string of an earlier object, without allocating
        } else {
            level.keys.push_back(key);
        }
        ++level.count;
        return dom_.key(key);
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
    // An object or list being read. Levels are kept when they close, so that the next object at
    // that depth reuses their storage; a path is made only for a problem.
    struct Level {
        bool object = false;
        std::size_t count = 0;          // members or elements so far
        std::vector<std::string> keys;  // of an object, in order; the first `count` are its own
    };

    // The JSON pointer of the value being read at `depth` (0: the whole text).
    std::string Path(std::size_t depth) const {
        std::string path;
        for (std::size_t i = 0; i < depth; ++i) {
            const Level& level = levels_[i];
            path = level.object ? ChildPath(path, level.keys[level.count - 1])
                                : ChildPath(path, level.count);
        }
        return path;
    }

    bool Value() {
        if (depth_ > 0 && !levels_[depth_ - 1].object) {
            ++levels_[depth_ - 1].count;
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
        Level& level = levels_[depth_++];
        level.object = object;
        level.count = 0;
        return true;
    }

    bool Close() {
        --depth_;
        return Value();
    }

    const std::string& file_;
    std::string_view text_;
    DataErrors& errors_;
    nlohmann::detail::json_sax_dom_parser<Json> dom_;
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

}  // namespace

bool ParseJson(const std::string& file, std::string_view text, Json& out, DataErrors& errors) {
    out = nullptr;
    SyntaxCheck check(file, text, errors, out);
    const bool parsed = Json::sax_parse(text.begin(), text.end(), &check);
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

std::string ChildPath(std::string_view path, std::string_view key) {
    std::string child(path);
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
    return std::string(path) + "/" + std::to_string(index);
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
