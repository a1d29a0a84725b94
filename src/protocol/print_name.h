// The console's name for an enumeration value.
//
// A named value prints as its schema name in PascalCase: cut at underscores,
// each part's first character upper case and its other letters lower case
// (NOT_RECOGNIZED -> NotRecognized, LEVEL_1 -> Level1). A number that the
// enumeration does not name prints in decimal, with its minus sign.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/generated_enum_reflection.h>

namespace zrv::protocol {

std::string PascalCaseName(std::string_view schema_name);

std::string PrintName(const google::protobuf::EnumDescriptor& type, int32_t number);

// For a generated enumeration type E, e.g. PrintName(response.status()).
template <typename E>
std::string PrintName(E value) {
  return PrintName(*google::protobuf::GetEnumDescriptor<E>(), static_cast<int32_t>(value));
}

}  // namespace zrv::protocol
