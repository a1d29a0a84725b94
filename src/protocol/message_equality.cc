/*
 * Compares two protobuf messages of any type by value through reflection. MessagesEqual rejects
 * differing descriptors and passes each field to FieldsEqual. FieldsEqual settles list lengths and
 * presence before ValuesEqual compares single values, recursing through MessagesEqual for
 * sub-messages. UnknownFieldSetsEqual groups unknown fields with IndexUnknownFields and compares
 * them bucket by bucket, and groups recurse back into it.
 */
#include "protocol/message_equality.h"

#include <bit>
#include <cstdint>
#include <string>

#include "protocol/unknown_field_index.h"

namespace zrv::protocol {

namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;
using google::protobuf::UnknownField;

// It is called only on two values from the same wire-type bucket, so a's type stands for both.
bool UnknownValuesEqual(const UnknownField& a, const UnknownField& b) {
  switch (a.type()) {
    case UnknownField::TYPE_VARINT:
      return a.varint() == b.varint();
    case UnknownField::TYPE_FIXED32:
      return a.fixed32() == b.fixed32();
    case UnknownField::TYPE_FIXED64:
      return a.fixed64() == b.fixed64();
    case UnknownField::TYPE_LENGTH_DELIMITED:
      return a.length_delimited() == b.length_delimited();
    case UnknownField::TYPE_GROUP:
      return UnknownFieldSetsEqual(a.group(), b.group());
  }
  return false;
}

// Element `index` of a repeated field, or the value of a singular one when
// `index` is negative.
bool ValuesEqual(const Message& a, const Message& b, const FieldDescriptor& field, int index) {
  const Reflection& ra = *a.GetReflection();
  const Reflection& rb = *b.GetReflection();
  const bool repeated = index >= 0;
  switch (field.cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
      return repeated ? ra.GetRepeatedInt32(a, &field, index) == rb.GetRepeatedInt32(b, &field, index)
                      : ra.GetInt32(a, &field) == rb.GetInt32(b, &field);
    case FieldDescriptor::CPPTYPE_INT64:
      return repeated ? ra.GetRepeatedInt64(a, &field, index) == rb.GetRepeatedInt64(b, &field, index)
                      : ra.GetInt64(a, &field) == rb.GetInt64(b, &field);
    case FieldDescriptor::CPPTYPE_UINT32:
      return repeated
                 ? ra.GetRepeatedUInt32(a, &field, index) == rb.GetRepeatedUInt32(b, &field, index)
                 : ra.GetUInt32(a, &field) == rb.GetUInt32(b, &field);
    case FieldDescriptor::CPPTYPE_UINT64:
      return repeated
                 ? ra.GetRepeatedUInt64(a, &field, index) == rb.GetRepeatedUInt64(b, &field, index)
                 : ra.GetUInt64(a, &field) == rb.GetUInt64(b, &field);
    case FieldDescriptor::CPPTYPE_BOOL:
      return repeated ? ra.GetRepeatedBool(a, &field, index) == rb.GetRepeatedBool(b, &field, index)
                      : ra.GetBool(a, &field) == rb.GetBool(b, &field);
    case FieldDescriptor::CPPTYPE_ENUM:
      return repeated ? ra.GetRepeatedEnumValue(a, &field, index) ==
                            rb.GetRepeatedEnumValue(b, &field, index)
                      : ra.GetEnumValue(a, &field) == rb.GetEnumValue(b, &field);
    case FieldDescriptor::CPPTYPE_DOUBLE: {
      const double x = repeated ? ra.GetRepeatedDouble(a, &field, index) : ra.GetDouble(a, &field);
      const double y = repeated ? rb.GetRepeatedDouble(b, &field, index) : rb.GetDouble(b, &field);
      // Compared by bits rather than by ==: 0.0 and -0.0 differ in the sign bit and are unequal,
      // while two NaNs with the same bits are equal, which == would deny.
      return std::bit_cast<uint64_t>(x) == std::bit_cast<uint64_t>(y);
    }
    case FieldDescriptor::CPPTYPE_FLOAT: {
      const float x = repeated ? ra.GetRepeatedFloat(a, &field, index) : ra.GetFloat(a, &field);
      const float y = repeated ? rb.GetRepeatedFloat(b, &field, index) : rb.GetFloat(b, &field);
      return std::bit_cast<uint32_t>(x) == std::bit_cast<uint32_t>(y);
    }
    case FieldDescriptor::CPPTYPE_STRING: {
      std::string scratch_a;
      std::string scratch_b;
      // The comparison is byte by byte; each side has its own scratch, because either reference
      // may point into it.
      return repeated ? ra.GetRepeatedStringReference(a, &field, index, &scratch_a) ==
                            rb.GetRepeatedStringReference(b, &field, index, &scratch_b)
                      : ra.GetStringReference(a, &field, &scratch_a) ==
                            rb.GetStringReference(b, &field, &scratch_b);
    }
    // A sub-message is compared field by field; for a singular one, FieldsEqual has already
    // settled presence.
    case FieldDescriptor::CPPTYPE_MESSAGE:
      return repeated ? MessagesEqual(ra.GetRepeatedMessage(a, &field, index),
                                      rb.GetRepeatedMessage(b, &field, index))
                      : MessagesEqual(ra.GetMessage(a, &field), rb.GetMessage(b, &field));
  }
  return false;
}

bool FieldsEqual(const Message& a, const Message& b, const FieldDescriptor& field) {
  const Reflection& ra = *a.GetReflection();
  const Reflection& rb = *b.GetReflection();
  // Lists of different lengths are unequal before any element is read; otherwise elements are
  // compared by position, so order matters.
  if (field.is_repeated()) {
    const int count = ra.FieldSize(a, &field);
    if (count != rb.FieldSize(b, &field)) return false;
    for (int i = 0; i < count; ++i) {
      if (!ValuesEqual(a, b, field, i)) return false;
    }
    return true;
  }
  // A set field and an unset one are unequal even when the stored value matches the default, and
  // two unset fields are equal without their values being read.
  if (field.has_presence()) {
    const bool present = ra.HasField(a, &field);
    if (present != rb.HasField(b, &field)) return false;
    if (!present) return true;
  }
  // Without presence only the values count, so a proto3 scalar left at 0 equals one that was never
  // written.
  return ValuesEqual(a, b, field, -1);
}

}  // namespace

bool UnknownFieldSetsEqual(const google::protobuf::UnknownFieldSet& a,
                           const google::protobuf::UnknownFieldSet& b) {
  const auto index_a = IndexUnknownFields(a);
  const auto index_b = IndexUnknownFields(b);
  // Equal sizes keep it_b from running past its end during the lockstep walk.
  if (index_a.size() != index_b.size()) return false;
  for (auto it_a = index_a.begin(), it_b = index_b.begin(); it_a != index_a.end(); ++it_a, ++it_b) {
    // Field numbers must match at each step. Within a number, each of the kUnknownWireTypes
    // buckets must hold the same count of values, compared in arrival order.
    if (it_a->first != it_b->first) return false;
    for (int type = 0; type < kUnknownWireTypes; ++type) {
      const auto& values_a = it_a->second[type];
      const auto& values_b = it_b->second[type];
      if (values_a.size() != values_b.size()) return false;
      for (std::size_t i = 0; i < values_a.size(); ++i) {
        if (!UnknownValuesEqual(*values_a[i], *values_b[i])) return false;
      }
    }
  }
  return true;
}

bool MessagesEqual(const Message& a, const Message& b) {
  if (&a == &b) return true;
  const auto* type = a.GetDescriptor();
  // Messages of different types are never equal, even if their fields would line up.
  if (type != b.GetDescriptor()) return false;
  for (int i = 0; i < type->field_count(); ++i) {
    if (!FieldsEqual(a, b, *type->field(i))) return false;
  }
  // An empty set is the same state as no set: the runtime creates one only
  // to hold a field.
  return UnknownFieldSetsEqual(a.GetReflection()->GetUnknownFields(a),
                               b.GetReflection()->GetUnknownFields(b));
}

}  // namespace zrv::protocol
