#include "app/Files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace eng {

bool ReadSmallFile(const std::string& path, std::string& text, std::string& error, std::size_t maxBytes) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found) {
    error = "does not exist";
    return false;
  }
  if (ec) {
    error = "cannot be read: " + ec.message();
    return false;
  }
  if (fs::is_directory(status)) {
    error = "is a folder";
    return false;
  }
  if (!fs::is_regular_file(status)) {
    error = "is not a regular file";
    return false;
  }
  const auto limitText = std::to_string(maxBytes >> 20) + " MB";
  if (fs::file_size(path, ec) > maxBytes && !ec) {
    error = "is larger than " + limitText;
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::string("cannot be read: ") + std::strerror(errno);
    return false;
  }
  // The size may change between the check and the read: read at most one byte more than allowed.
  std::string buffer(maxBytes + 1, '\0');
  in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  if (in.bad()) {
    error = "cannot be read";
    return false;
  }
  buffer.resize(static_cast<std::size_t>(in.gcount()));
  if (buffer.size() > maxBytes) {
    error = "is larger than " + limitText;
    return false;
  }
  text = std::move(buffer);
  return true;
}

}  // namespace eng
