/*
 * Formats problems for reading and caps how many are stored, while the count goes on rising past
 * the cap.
 */
#include "platform/data/DataError.h"

namespace kd {

std::string DataError::Text() const {
    return where.empty() ? file + ": " + what : file + ": " + where + ": " + what;
}

void DataErrors::Add(std::string file, std::string where, std::string what) {
    ++count_;
    if (kept_.size() < kMaxKept) {
        kept_.push_back(DataError{std::move(file), std::move(where), std::move(what)});
    }
}

void DataErrors::Append(const DataErrors& other) {
    for (const DataError& error : other.kept_) {
        Add(error.file, error.where, error.what);
    }
    // Add has already counted the kept ones; this counts the rest. With 60 counted and 50 kept in
    // `other`, the loop adds 50 and this line adds 10.
    count_ += other.count_ - other.kept_.size();
}

std::string DataErrors::Text() const {
    std::string text;
    for (const DataError& error : kept_) {
        text += error.Text() + "\n";
    }
    if (count_ > kept_.size()) {
        text += "... and " + std::to_string(count_ - kept_.size()) + " more problems\n";
    }
    return text;
}

}  // namespace kd
