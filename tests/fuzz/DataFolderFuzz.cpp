// libFuzzer target for the data folder, read through the game's own registry and start-up checks
// as keepdash reads it. The input changes one file of the shipped folder; the rest stays as
// shipped. Its first byte picks the file (modulo the count, in path order); what follows is
// either the file's whole new text (when it starts with '{' or '[') or a list of edits of the
// shipped file, one a line, each on the node N of its JSON tree (counted in pre-order from 0,
// modulo the count):
//
//   N VALUE   replaces the node by VALUE (JSON; what does not parse is taken as a string)
//   N -       removes the node from its list or object
//   N *K      puts K copies of the node beside it (K up to 1000)
//   N =NAME   renames the member that the node is the value of
//
// Edits keep the file well-formed, so that mutations reach past the parser into the fields'
// checks. Whatever the bytes, the folder either loads or is refused with problems that name
// their file; what loads is played headless, seeded, by the built-in player for a few seconds.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "platform/FileContents.h"
#include "platform/data/DataError.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr std::size_t kMaxEdits = 16;
constexpr std::size_t kMaxCopies = 1000;
constexpr std::uint64_t kFramesPlayed = 180;

// The shipped folder, copied once into a scratch folder that each input changes in one file.
struct Folder {
    std::string root;
    std::vector<std::string> files;  // relative paths, in order
    std::vector<std::string> texts;  // as shipped
};

const Folder& ShippedCopy() {
    static const Folder folder = [] {
        Folder copy;
        copy.root = kd::fuzz::ScratchFolder("data");
        fs::copy(KEEPDASH_DATA_DIR, copy.root, fs::copy_options::recursive);
        for (const auto& entry : fs::recursive_directory_iterator(copy.root)) {
            if (entry.is_regular_file()) {
                copy.files.push_back(fs::relative(entry.path(), copy.root).generic_string());
            }
        }
        std::sort(copy.files.begin(), copy.files.end());
        for (const std::string& file : copy.files) {
            std::string text;
            std::string error;
            if (!kd::ReadFileContents(copy.root + "/" + file, text, error)) {
                kd::fuzz::Fail("the shipped data cannot be read", error);
            }
            copy.texts.push_back(std::move(text));
        }
        return copy;
    }();
    return folder;
}

// The nodes of `root` in pre-order, each with the container that holds it (null for the root).
struct Node {
    Json* value;
    Json* parent;
    std::string key;    // in an object parent
    std::size_t index;  // in an array parent
};

void Collect(Json& value, Json* parent, std::string key, std::size_t index,
             std::vector<Node>& nodes) {
    nodes.push_back({&value, parent, key, index});
    if (value.is_object()) {
        for (auto& [name, member] : value.items()) {
            Collect(member, &value, name, 0, nodes);
        }
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            Collect(value[i], &value, "", i, nodes);
        }
    }
}

// Deeper values than the loader's nesting limit are refused by it all the same; the cap keeps
// this target's own recursive dump within its stack.
constexpr std::size_t kMaxOpenings = 256;

Json ValueOf(std::string_view text) {
    const auto openings =
        std::count_if(text.begin(), text.end(), [](char c) { return c == '[' || c == '{'; });
    if (static_cast<std::size_t>(openings) > kMaxOpenings) {
        return Json(std::string(text));
    }
    Json value = Json::parse(text, nullptr, false);
    return value.is_discarded() ? Json(std::string(text)) : value;
}

void Apply(Json& root, std::size_t target, std::string_view op) {
    std::vector<Node> nodes;
    Collect(root, nullptr, "", 0, nodes);
    const Node node = nodes[target % nodes.size()];
    if (op.empty()) {
        return;
    }
    const bool inObject = node.parent != nullptr && node.parent->is_object();
    const bool inArray = node.parent != nullptr && node.parent->is_array();
    if (op == "-") {
        if (inObject) {
            node.parent->erase(node.key);
        } else if (inArray) {
            node.parent->erase(node.index);
        }
    } else if (op[0] == '*' && inArray) {
        std::size_t copies = 0;
        std::from_chars(op.data() + 1, op.data() + op.size(), copies);
        const Json copy = *node.value;
        auto& list = node.parent->get_ref<Json::array_t&>();
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(node.index),
                    std::min(copies, kMaxCopies), copy);
    } else if (op[0] == '=' && inObject) {
        Json moved = std::move(*node.value);
        node.parent->erase(node.key);
        (*node.parent)[std::string(op.substr(1))] = std::move(moved);
    } else {
        *node.value = ValueOf(op);
    }
}

std::string Edited(const std::string& shipped, std::string_view edits) {
    Json root = Json::parse(shipped);
    for (std::size_t count = 0; !edits.empty() && count < kMaxEdits; ++count) {
        const std::size_t end = std::min(edits.find('\n'), edits.size());
        const std::string_view line = edits.substr(0, end);
        edits.remove_prefix(std::min(end + 1, edits.size()));
        std::size_t target = 0;
        const auto [rest, fault] = std::from_chars(line.data(), line.data() + line.size(), target);
        if (fault != std::errc()) {
            continue;
        }
        std::string_view op(rest, static_cast<std::size_t>(line.data() + line.size() - rest));
        if (!op.empty() && op[0] == ' ') {
            op.remove_prefix(1);
        }
        Apply(root, target, op);
    }
    return root.dump(1, ' ', false, Json::error_handler_t::replace);
}

std::string NewText(const Folder& folder, std::size_t file, std::string_view body) {
    if (!body.empty() && (body[0] == '{' || body[0] == '[')) {
        return std::string(body);
    }
    return Edited(folder.texts[file], body);
}

void CheckNamed(const kd::DataErrors& errors) {
    if (errors.Empty()) {
        kd::fuzz::Fail("the data was refused without a problem reported", "");
    }
    for (const kd::DataError& error : errors.List()) {
        if (error.file.empty() || error.what.empty()) {
            kd::fuzz::Fail("a problem that does not name its file", errors.Text());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    kd::fuzz::QuietLog();
    if (size == 0) {
        return 0;
    }
    const Folder& folder = ShippedCopy();
    const std::size_t file = bytes[0] % folder.files.size();
    const std::string path = folder.root + "/" + folder.files[file];
    kd::fuzz::WriteWholeFile(path, NewText(folder, file, kd::fuzz::TextOf(bytes + 1, size - 1)));

    kd::DataErrors errors;
    const std::unique_ptr<kd::GameSetup> setup = kd::GameSetup::Open(folder.root, errors);
    if (setup == nullptr) {
        CheckNamed(errors);
    } else {
        kd::Options options;
        options.headless = true;
        options.autoplay = true;
        options.frames = kFramesPlayed;
        kd::fuzz::PlayHeadless(*setup, options);
    }
    kd::fuzz::WriteWholeFile(path, folder.texts[file]);
    return 0;
}
