#pragma once
// Reading a whole file named by the user (a script, a font, a data file) with a clear reason when
// it cannot be read, and the place of a byte in a text for error messages. Never throws.

#include <cstddef>
#include <string>
#include <string_view>

namespace kd {

/// The bytes of the regular file at `path` (symlinks followed). False with `error` set to the
/// reason ("is a folder", "is not a regular file", "cannot be read: ...") otherwise; a FIFO or
/// device is never opened.
bool ReadFileContents(const std::string& path, std::string& bytes, std::string& error);

/// "line L, column C" of byte `offset` of `text`, both counted from 1.
std::string TextPlace(std::string_view text, std::size_t offset);

/// A JSON syntax error of nlohmann's parser as "line L, column C: what is wrong", from the text,
/// the error's byte (counted from 1) and its what(), whose own place and prefix are left out.
std::string JsonSyntaxError(std::string_view text, std::size_t byte, std::string_view what);
/// Only the "what is wrong" part of nlohmann's what().
std::string JsonSyntaxReason(std::string_view what);

}  // namespace kd
