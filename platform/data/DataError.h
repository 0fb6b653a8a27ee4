#pragma once
// Problems found in data files. Every problem names the file, the place in it and what is wrong,
// so that a bad file is fixed from the message alone; nothing in the data folder can crash the
// loader.

#include <cstddef>
#include <string>
#include <vector>

namespace kd {

/// One problem in one data file.
struct DataError {
    std::string file;  ///< path of the file inside the data folder, such as "scenes/Boot.json"
    std::string
        where;         ///< JSON pointer of the bad value ("/objects/0/name"), or "line L, column C"
    std::string what;  ///< what is wrong, in words

    /// "file: where: what"; an empty `where` is left out.
    std::string Text() const;
};

/// The problems of one load. Keeps the first kMaxKept of them and counts the rest, so that a
/// badly broken file cannot flood the report.
class DataErrors {
public:
    static constexpr std::size_t kMaxKept = 50;

    void Add(std::string file, std::string where, std::string what);
    /// Appends every problem of `other`.
    void Append(const DataErrors& other);
    bool Empty() const { return count_ == 0; }
    /// Problems found, including those not kept.
    std::size_t Count() const { return count_; }
    /// The problems kept, in the order found.
    const std::vector<DataError>& List() const { return kept_; }
    /// One problem per line, with a last line counting those not kept.
    std::string Text() const;

private:
    std::vector<DataError> kept_;
    std::size_t count_ = 0;
};

}  // namespace kd
