#pragma once
// Reading a small input file given from outside (a script, a record to import).
#include <cstddef>
#include <string>

namespace eng {

constexpr std::size_t kMaxInputFileBytes = 4u << 20;  // 4 MB: far above any script or record

// Reads the whole file when it is a regular file of at most maxBytes. Otherwise returns false and
// sets error to one line (without the path): "is a folder", "is not a regular file", "is larger
// than 4 MB", "cannot be read: ...". Never reads more than maxBytes + 1 bytes, so a device or a
// pipe given as a file cannot hang the caller.
bool ReadSmallFile(const std::string& path, std::string& text, std::string& error,
                   std::size_t maxBytes = kMaxInputFileBytes);

}  // namespace eng
