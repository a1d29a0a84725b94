/*
 * Hashes protobuf messages to 32 bits by reading them through reflection. MessageHash combines by
 * exclusive-or the FieldHash of each field, which is 0 for an absent or empty field. Otherwise
 * FieldHash chains list elements or returns the ValueHash of the single value. ValueHash reduces
 * each value to 32 bits, recursing through MessageHash and UnknownFieldSetHash. Only StringHash
 * reads shared state: the seed, made once per process on first use.
 */
#include "protocol/message_hash.h"

#include <bit>
#include <random>
#include <string>

#include "protocol/unknown_field_index.h"

namespace zrv::protocol {

namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;
using google::protobuf::UnknownField;

// 0x0000000100000002 folds to 1 ^ 2 = 3.
uint32_t FoldHalves(uint64_t bits) {
  return static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32);
}

// As a function-local static, the seed is drawn once, on first use, with thread-safe
// initialisation; the first of the two draws is shifted into the high half.
uint64_t ProcessSeed() {
  static const uint64_t seed = [] {
    std::random_device source;
    return (static_cast<uint64_t>(source()) << 32) ^ source();
  }();
  return seed;
}

// Varints and fixed64 values fold to 32 bits; bytes and groups reuse the public hashes, so a group
// hashes as a whole nested set.
uint32_t UnknownValueHash(const UnknownField& value) {
  switch (value.type()) {
    case UnknownField::TYPE_VARINT:
      return FoldHalves(value.varint());
    case UnknownField::TYPE_FIXED32:
      return value.fixed32();
    case UnknownField::TYPE_FIXED64:
      return FoldHalves(value.fixed64());
    case UnknownField::TYPE_LENGTH_DELIMITED:
      return static_cast<uint32_t>(ByteStringHash(value.length_delimited()));
    case UnknownField::TYPE_GROUP:
      return static_cast<uint32_t>(UnknownFieldSetHash(value.group()));
  }
  return 0;
}

// The hash of element `index` of a repeated field, or of a singular field's
// value when `index` is negative.
uint32_t ValueHash(const Message& message, const FieldDescriptor& field, int index) {
  const Reflection& r = *message.GetReflection();
  const bool repeated = index >= 0;
  switch (field.cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
      // Negative values keep their two's-complement bits: -1 adds 0xFFFFFFFF.
      return static_cast<uint32_t>(repeated ? r.GetRepeatedInt32(message, &field, index)
                                            : r.GetInt32(message, &field));
    case FieldDescriptor::CPPTYPE_INT64:
      return FoldHalves(static_cast<uint64_t>(repeated ? r.GetRepeatedInt64(message, &field, index)
                                                       : r.GetInt64(message, &field)));
    case FieldDescriptor::CPPTYPE_UINT32:
      return repeated ? r.GetRepeatedUInt32(message, &field, index) : r.GetUInt32(message, &field);
    case FieldDescriptor::CPPTYPE_UINT64:
      return FoldHalves(repeated ? r.GetRepeatedUInt64(message, &field, index)
                                 : r.GetUInt64(message, &field));
    case FieldDescriptor::CPPTYPE_BOOL:
      return (repeated ? r.GetRepeatedBool(message, &field, index) : r.GetBool(message, &field)) ? 1
                                                                                                 : 0;
    case FieldDescriptor::CPPTYPE_ENUM:
      return static_cast<uint32_t>(repeated ? r.GetRepeatedEnumValue(message, &field, index)
                                            : r.GetEnumValue(message, &field));
    case FieldDescriptor::CPPTYPE_DOUBLE: {
      const double value =
          repeated ? r.GetRepeatedDouble(message, &field, index) : r.GetDouble(message, &field);
      // 0.0 and -0.0 both map to 0 and so add nothing to the exclusive-or, like a field at its
      // default; other values, NaNs included, hash by their bits.
      return value == 0.0 ? 0 : FoldHalves(std::bit_cast<uint64_t>(value));
    }
    case FieldDescriptor::CPPTYPE_FLOAT: {
      const float value =
          repeated ? r.GetRepeatedFloat(message, &field, index) : r.GetFloat(message, &field);
      return value == 0.0f ? 0 : std::bit_cast<uint32_t>(value);
    }
    case FieldDescriptor::CPPTYPE_STRING: {
      std::string scratch;
      const std::string& value = repeated
                                     ? r.GetRepeatedStringReference(message, &field, index, &scratch)
                                     : r.GetStringReference(message, &field, &scratch);
      // An empty singular string adds 0 like an unset one, but an empty list element is still
      // hashed so that it keeps its place in the list.
      if (value.empty() && !repeated) return 0;
      return static_cast<uint32_t>(field.type() == FieldDescriptor::TYPE_BYTES
                                       ? ByteStringHash(value)
                                       : StringHash(value));
    }
    case FieldDescriptor::CPPTYPE_MESSAGE:
      return static_cast<uint32_t>(MessageHash(repeated ? r.GetRepeatedMessage(message, &field, index)
                                                        : r.GetMessage(message, &field)));
  }
  return 0;
}

uint32_t FieldHash(const Message& message, const FieldDescriptor& field) {
  const Reflection& r = *message.GetReflection();
  if (field.is_repeated()) {
    uint32_t h = 0;
    const int count = r.FieldSize(message, &field);
    // The hash depends on order: [2, 3] gives (0 * 31 + 2) * 31 + 3 = 65, while [3, 2] gives 95.
    for (int i = 0; i < count; ++i) h = h * 31 + ValueHash(message, field, i);
    return h;
  }
  // An absent sub-message adds 0, but a present one at all defaults adds its hash of 1, so the two
  // differ as they do under MessagesEqual.
  if (field.has_presence() && !r.HasField(message, &field)) return 0;
  return ValueHash(message, field, -1);
}

}  // namespace

int32_t StringHash(std::string_view text) {
  // 64-bit FNV-1a from a per-process starting point, mixed down to 32 bits.
  uint64_t h = 0xcbf29ce484222325ULL ^ ProcessSeed();
  for (char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return static_cast<int32_t>(FoldHalves(h));
}

int32_t ByteStringHash(std::string_view bytes) {
  uint32_t h = 23;
  // "ab" gives (23 * 31 + 97) * 31 + 98 = 25208.
  for (char c : bytes) h = h * 31 + static_cast<unsigned char>(c);
  return static_cast<int32_t>(h);
}

int32_t UnknownFieldSetHash(const google::protobuf::UnknownFieldSet& set) {
  uint32_t s = 1;
  // An empty bucket adds 0, but a bucket holding a single 0 adds 31 * 29 + 0 = 899, so the two
  // stay apart; buckets chain into f by f * 47.
  for (const auto& [number, values_by_type] : IndexUnknownFields(set)) {
    uint32_t f = 43;
    for (const auto& values : values_by_type) {
      uint32_t list = 0;
      if (!values.empty()) {
        list = 31;
        for (const UnknownField* value : values) list = list * 29 + UnknownValueHash(*value);
      }
      f = f * 47 + list;
    }
    // Field numbers combine by exclusive-or, so the result does not depend on the order the index
    // yields them in.
    s ^= static_cast<uint32_t>(number) ^ f;
  }
  return static_cast<int32_t>(s);
}

int32_t MessageHash(const Message& message) {
  const auto* type = message.GetDescriptor();
  uint32_t h = 1;
  // Exclusive-or makes field order irrelevant, and a field at its default contributes 0.
  for (int i = 0; i < type->field_count(); ++i) h ^= FieldHash(message, *type->field(i));
  const auto& unknown = message.GetReflection()->GetUnknownFields(message);
  // An empty set is skipped because its hash, 1, would flip the lowest bit; skipping it keeps a
  // message at all defaults hashing to 1.
  if (!unknown.empty()) h ^= static_cast<uint32_t>(UnknownFieldSetHash(unknown));
  return static_cast<int32_t>(h);
}

}  // namespace zrv::protocol
