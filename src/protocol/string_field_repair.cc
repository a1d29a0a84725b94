/*
 * Rewrites a message's wire bytes so that proto3 string fields hold well-formed UTF-8.
 * Repairer::CopyFields walks the tags with a WireReader and copies each field's original bytes to
 * the output. CopyLengthDelimited replaces an ill-formed string payload with repaired text under a
 * new length, and recurses into known sub-messages, writing a fresh length because a nested repair
 * can change it; groups recurse through CopyFields. Any structural fault makes the walk return
 * false, which RepairStringFields reports as kMalformed; otherwise changed_ tells kRepaired from
 * kUnchanged.
 */
#include "protocol/string_field_repair.h"

#include <cstdint>
#include <limits>

#include "platform/text/utf8.h"

namespace zrv::protocol {

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;
using text::IsWellFormedUtf8;
using text::ReplaceIllFormedUtf8;

// The decoder's limit on sub-messages and groups nested below the message.
constexpr int kNestingLimit = 100;

// These are the low three bits of a tag, as the protobuf encoding defines them.
enum WireType : uint32_t {
  kVarint = 0,
  kFixed64 = 1,
  kLengthDelimited = 2,
  kStartGroup = 3,
  kEndGroup = 4,
  kFixed32 = 5,
};

class WireReader {
 public:
  explicit WireReader(std::string_view bytes) : bytes_(bytes) {}

  bool AtEnd() const { return position_ == bytes_.size(); }
  std::size_t position() const { return position_; }
  // Gives the bytes consumed since `start`, which lets a field be copied out exactly as it
  // arrived.
  std::string_view Since(std::size_t start) const {
    return bytes_.substr(start, position_ - start);
  }

  bool ReadVarint(uint64_t& value) {
    value = 0;
    // Shifts 0 to 63 allow ten bytes. Running out of input, or a tenth byte that still has the
    // continuation bit, fails the read.
    for (int shift = 0; shift < 70 && position_ < bytes_.size(); shift += 7) {
      const auto byte = static_cast<unsigned char>(bytes_[position_++]);
      value |= static_cast<uint64_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) return true;
    }
    return false;
  }

  // A tag takes at most five bytes; bits beyond the 32nd are dropped, as the
  // decoder drops them.
  bool ReadTag(uint32_t& tag) {
    tag = 0;
    for (int shift = 0; shift < 35 && position_ < bytes_.size(); shift += 7) {
      const auto byte = static_cast<unsigned char>(bytes_[position_++]);
      tag |= static_cast<uint32_t>(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) return true;
    }
    return false;
  }

  // A length takes at most five bytes and stays below 2^31.
  bool ReadLength(uint64_t& length) {
    const std::size_t start = position_;
    // A length of more than five bytes is refused even when its value is small.
    return ReadVarint(length) && position_ - start <= 5 &&
           length <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
  }

  bool Read(uint64_t count, std::string_view& out) {
    // The check is against the remaining size, so a count near 2^64 is refused without any
    // addition that could wrap.
    if (count > bytes_.size() - position_) return false;
    out = bytes_.substr(position_, count);
    position_ += count;
    return true;
  }

 private:
  std::string_view bytes_;
  std::size_t position_ = 0;
};

// Writes seven bits per byte, low bits first, with the high bit set on every byte but the last.
// For example, 300 gives 0xAC 0x02.
void AppendVarint(uint64_t value, std::string& out) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

// Only proto3 string fields are rewritten; proto2 strings and bytes fields pass through untouched.
bool ChecksUtf8(const FieldDescriptor& field) {
  return field.type() == FieldDescriptor::TYPE_STRING &&
         field.file()->syntax() == FileDescriptor::SYNTAX_PROTO3;
}

class Repairer {
 public:
  bool changed() const { return changed_; }

  // Copies the fields of one message (`type`, or none for an unknown group)
  // to `out`, up to the end of the input or, inside a group, up to and
  // including the end-group tag of `group_number`.
  bool CopyFields(WireReader& in, const Descriptor* type, int depth, uint32_t group_number,
                  std::string& out) {
    while (!in.AtEnd()) {
      const std::size_t start = in.position();
      uint32_t tag = 0;
      if (!in.ReadTag(tag)) return false;
      const uint32_t number = tag >> 3;
      const uint32_t wire_type = tag & 7;
      // Field number 0 makes the walk fail.
      if (number == 0) return false;
      // With no type, as inside an unknown group, every field is unknown, so the contents are
      // copied verbatim.
      const FieldDescriptor* field =
          type == nullptr ? nullptr : type->FindFieldByNumber(static_cast<int>(number));
      std::string_view skipped;
      uint64_t value = 0;
      switch (wire_type) {
        case kVarint:
          if (!in.ReadVarint(value)) return false;
          // Varint and fixed-size fields are copied as their original tag and value bytes.
          out.append(in.Since(start));
          break;
        case kFixed64:
          if (!in.Read(8, skipped)) return false;
          out.append(in.Since(start));
          break;
        case kFixed32:
          if (!in.Read(4, skipped)) return false;
          out.append(in.Since(start));
          break;
        case kLengthDelimited:
          if (!CopyLengthDelimited(in, start, field, depth, out)) return false;
          break;
        case kStartGroup: {
          // Depth counts sub-messages and groups below the top message. Reaching the limit fails
          // the whole walk.
          if (depth >= kNestingLimit) return false;
          out.append(in.Since(start));
          // Only a field declared as a group gives the nested fields a type. A known number of
          // another type that arrives as a group is walked untyped.
          const Descriptor* group_type =
              field != nullptr && field->type() == FieldDescriptor::TYPE_GROUP
                  ? field->message_type()
                  : nullptr;
          if (!CopyFields(in, group_type, depth + 1, number, out)) return false;
          break;
        }
        case kEndGroup:
          // An end-group tag must carry the number of the group being read. At the top level
          // group_number is 0, which no tag passes, so a stray end-group fails.
          if (number != group_number) return false;
          out.append(in.Since(start));
          return true;
        default:
          return false;
      }
    }
    // Input that ends inside a group is malformed; at the top level, the end of the input is the
    // normal finish.
    return group_number == 0;
  }

 private:
  bool CopyLengthDelimited(WireReader& in, std::size_t start, const FieldDescriptor* field,
                           int depth, std::string& out) {
    const std::size_t tag_end = in.position();
    uint64_t length = 0;
    std::string_view payload;
    if (!in.ReadLength(length) || !in.Read(length, payload)) {
      return false;
    }
    // Keeps the tag bytes alone, without the old length, so that a new length can follow them.
    const std::string_view tag = in.Since(start).substr(0, tag_end - start);

    // A payload is rewritten only when it is ill-formed, so a valid string keeps its exact bytes.
    if (field != nullptr && ChecksUtf8(*field) && !IsWellFormedUtf8(payload)) {
      const std::string text = ReplaceIllFormedUtf8(payload);
      out.append(tag);
      AppendVarint(text.size(), out);
      out.append(text);
      changed_ = true;
      return true;
    }
    // The sub-message is copied into its own buffer so its length is known before it is written.
    // The length is always re-encoded in minimal form, even when nothing inside changed.
    if (field != nullptr && field->type() == FieldDescriptor::TYPE_MESSAGE) {
      if (depth >= kNestingLimit) return false;
      WireReader nested(payload);
      std::string copy;
      if (!CopyFields(nested, field->message_type(), depth + 1, 0, copy)) return false;
      out.append(tag);
      AppendVarint(copy.size(), out);
      out.append(copy);
      return true;
    }
    // Bytes fields, unknown fields and well-formed strings keep their original tag, length and
    // payload.
    out.append(in.Since(start));
    return true;
  }

  bool changed_ = false;
};

}  // namespace

StringRepair RepairStringFields(std::string_view wire, const Descriptor& type,
                                std::string& repaired) {
  // Cleared first; on kMalformed, `repaired` holds only the partial copy made before the fault.
  repaired.clear();
  // Each replacement character takes three UTF-8 bytes, so the output may outgrow the input.
  repaired.reserve(wire.size() + 16);
  WireReader in(wire);
  Repairer repairer;
  if (!repairer.CopyFields(in, &type, 0, 0, repaired)) return StringRepair::kMalformed;
  return repairer.changed() ? StringRepair::kRepaired : StringRepair::kUnchanged;
}

}  // namespace zrv::protocol
