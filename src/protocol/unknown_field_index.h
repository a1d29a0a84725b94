// The values of an unknown-field set grouped by field number and wire type.
//
// Within one number and wire type the values keep their order of arrival.
// The wire types are indexed as varint, 32-bit, 64-bit, length-delimited,
// group.
#pragma once

#include <array>
#include <map>
#include <vector>

#include <google/protobuf/unknown_field_set.h>

namespace zrv::protocol {

inline constexpr int kUnknownWireTypes = 5;

using UnknownValuesByType =
    std::array<std::vector<const google::protobuf::UnknownField*>, kUnknownWireTypes>;

std::map<int, UnknownValuesByType> IndexUnknownFields(
    const google::protobuf::UnknownFieldSet& set);

}  // namespace zrv::protocol
