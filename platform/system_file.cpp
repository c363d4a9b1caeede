/*
 * Converts between UTF-8 strings and paths through char8_t strings, which std::filesystem reads as
 * UTF-8 on every system.
 */
#include "platform/system_file.h"

namespace kelmo {

std::filesystem::path PathFromUtf8(std::string_view text) {
  const std::u8string bytes(text.begin(), text.end());
  return std::filesystem::path(bytes);
}

std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string bytes = path.u8string();
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace kelmo
