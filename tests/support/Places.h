#pragma once
// What a test needs to make places on disk and to show that the program left them as they were:
// whole files read and written, a listing of a folder, another program's database.

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace kd::test {

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// The names and kinds of everything under `folder` and the bytes of its regular files, in name
/// order, read without opening anything that could block (a FIFO) or is not a file.
inline std::string Listing(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::set<std::string> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const fs::file_status status = entry.symlink_status();
        std::string line = entry.path().filename().string() + ":" +
                           std::to_string(static_cast<int>(status.type()));
        if (status.type() == fs::file_type::regular) {
            line += "=" + ReadAll(entry.path());
        } else if (status.type() == fs::file_type::directory) {
            line += "{" + Listing(entry.path()) + "}";
        }
        entries.insert(line);
    }
    std::string listing;
    for (const std::string& line : entries) {
        listing += line + ";";
    }
    return listing;
}

/// A database of another program at `path`, made by `sql`.
inline void MakeForeignDatabase(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

}  // namespace kd::test
