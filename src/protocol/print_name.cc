/*
 * Gives an enumeration value its printed name. PrintName looks the number up in the descriptor
 * and, when the number is named, PascalCaseName rewrites the schema name; otherwise the number is
 * printed in decimal.
 */
#include "protocol/print_name.h"

#include <cctype>

namespace zrv::protocol {

std::string PascalCaseName(std::string_view schema_name) {
  std::string name;
  name.reserve(schema_name.size());
  bool part_start = true;
  for (char c : schema_name) {
    if (c == '_') {
      part_start = true;
      continue;
    }
    // toupper and tolower need a value that fits unsigned char, so negative char values are cast
    // first.
    const auto byte = static_cast<unsigned char>(c);
    name.push_back(static_cast<char>(part_start ? std::toupper(byte) : std::tolower(byte)));
    part_start = false;
  }
  return name;
}

std::string PrintName(const google::protobuf::EnumDescriptor& type, int32_t number) {
  if (const auto* value = type.FindValueByNumber(number)) {
    return PascalCaseName(value->name());
  }
  return std::to_string(number);
}

}  // namespace zrv::protocol
