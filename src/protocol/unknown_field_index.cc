/*
 * Buckets an UnknownFieldSet by field number and then by wire type, through TypeIndex. The buckets
 * hold pointers into the set, so the set must outlive the returned map.
 */
#include "protocol/unknown_field_index.h"

namespace zrv::protocol {

namespace {

using google::protobuf::UnknownField;

int TypeIndex(UnknownField::Type type) {
  switch (type) {
    case UnknownField::TYPE_VARINT:
      return 0;
    case UnknownField::TYPE_FIXED32:
      return 1;
    case UnknownField::TYPE_FIXED64:
      return 2;
    case UnknownField::TYPE_LENGTH_DELIMITED:
      return 3;
    case UnknownField::TYPE_GROUP:
      return 4;
  }
  // Reached only for a type value outside the five cases above; such a value lands in the varint
  // slot.
  return 0;
}

}  // namespace

std::map<int, UnknownValuesByType> IndexUnknownFields(
    const google::protobuf::UnknownFieldSet& set) {
  std::map<int, UnknownValuesByType> index;
  for (int i = 0; i < set.field_count(); ++i) {
    const UnknownField& field = set.field(i);
    // operator[] creates a number's five empty vectors on first sight. Pushing in loop order keeps
    // the order of arrival.
    index[field.number()][TypeIndex(field.type())].push_back(&field);
  }
  return index;
}

}  // namespace zrv::protocol
