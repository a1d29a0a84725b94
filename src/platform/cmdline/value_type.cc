/*
 * Supplies the stock value types, each a ValueType whose convert lambda turns token text into
 * std::any or refuses it with an empty optional. Only the boolean type also sets implicit and
 * absent values.
 */
#include "platform/cmdline/value_type.h"

#include <cctype>
#include <filesystem>
#include <string_view>

namespace zrv::cmdline {
namespace {

// The comparison is byte by byte and only ASCII letters fold, since each byte goes through tolower
// as unsigned char; "TRUE" and "tRuE" both match "true".
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

ValueType TextType() {
  ValueType type;
  type.name = "string";
  type.convert = [](const std::string& text) -> std::optional<std::any> {
    return std::any(text);
  };
  return type;
}

ValueType BooleanType() {
  ValueType type;
  type.name = "bool";
  type.convert = [](const std::string& text) -> std::optional<std::any> {
    if (EqualsIgnoringCase(text, "true")) return std::any(true);
    if (EqualsIgnoringCase(text, "false")) return std::any(false);
    return std::nullopt;
  };
  // An option given alone yields true, and an absent option with no default factory yields false.
  type.implicit = true;
  type.absent = false;
  return type;
}

ValueType FileType() {
  ValueType type;
  type.name = "file";
  type.convert = [](const std::string& text) -> std::optional<std::any> {
    // An empty token is refused rather than resolved, so "" is a conversion error that names the
    // "file" type.
    if (text.empty()) return std::nullopt;
    return std::any(std::filesystem::absolute(std::filesystem::path(text)));
  };
  return type;
}

}  // namespace zrv::cmdline
