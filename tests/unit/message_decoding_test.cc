// Decoding of whole messages on the road that responses take.
#include <cmath>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "protocol/message_operators.h"
#include "protocol/tolerant_parse.h"
#include "support/wire_bytes.h"
#include "zrv.pb.h"

namespace {

using namespace zorvik::services::v1;
using zrv::testing::Bytes;
using zrv::testing::Hex;

// ParseTolerant takes a list of byte segments; the whole input goes in as a single segment.
template <typename M>
bool Decode(std::string_view bytes, M& message) {
  const std::string_view segments[] = {bytes};
  return zrv::protocol::ParseTolerant(segments, message);
}

TEST(MessageDecoding, EmptyPayloadGivesANewMessage) {
  VelmarkResponse response;
  // Status is set beforehand, so equality with a new message shows that an empty payload leaves no
  // earlier value behind.
  response.set_status(FAULTED);
  ASSERT_TRUE(Decode("", response));
  EXPECT_EQ(response, VelmarkResponse());
  EXPECT_FALSE(response.has_photo_properties());
  EXPECT_TRUE(response.GetReflection()->GetUnknownFields(response).empty());
}

TEST(MessageDecoding, FieldValues) {
  VelmarkResponse response;
  ASSERT_TRUE(Decode(Bytes("08 02 08 00"                          // status 2, then 0
                           "28 FF FF FF FF FF FF FF FF FF 01"      // verification_level -1
                           "38 80 80 80 80 10"                     // live: 2^32
                           "22 02 08 5A"                           // photo_properties rotated 90
                           "22 09 19 00 00 00 00 00 00 E0 3F"      // then quality_score 0.5
                           "12 00 12 04 0A 02 43 44"),             // two errors
                     response));
  // The later value 0 is kept, so SUCCEEDED must be the member numbered 0.
  EXPECT_EQ(response.status(), SUCCEEDED);
  EXPECT_EQ(response.verification_level(), -1);
  // The varint 2^32 has all its low 32 bits zero, yet the bool reads true, so the whole value is
  // tested against zero.
  EXPECT_TRUE(response.live());
  // The two photo_properties records merge, so both rotated and quality_score survive.
  EXPECT_EQ(response.photo_properties().rotated(), 90);
  EXPECT_EQ(response.photo_properties().quality_score(), 0.5);
  ASSERT_EQ(response.errors_size(), 2);
  EXPECT_EQ(response.errors(1).error_code(), "CD");

  LivenessDetectionResponse liveness;
  ASSERT_TRUE(Decode(Bytes("08 07"), liveness));
  EXPECT_EQ(liveness.status(), 7);
  Face face;
  // Field 2 is an empty sub-message, which still marks left_eye present. Field 12 holds the 64-bit
  // pattern of -0.0, whose sign bit must survive.
  ASSERT_TRUE(Decode(Bytes("12 00 61 00 00 00 00 00 00 00 80"), face));
  EXPECT_TRUE(face.has_left_eye());
  EXPECT_FALSE(face.has_right_eye());
  EXPECT_TRUE(std::signbit(face.motion_liveness_score()));
}

TEST(MessageDecoding, UnknownFieldsOfEveryWireTypeKeptAndWrittenLast) {
  const std::string unknown = Bytes(
      "08 05"                          // field 1, varint
      "21 01 02 03 04 05 06 07 08"     // field 4, 64-bit
      "2A 02 FF FE"                    // field 5, length-delimited, not UTF-8
      "33 08 01 34"                    // field 6, group holding field 1 varint
      "3D 01 02 03 04"                 // field 7, 32-bit
      "58 01");                        // field 11 as a varint: a known number, wrong wire type
  const std::string known = Bytes("12 00 59 00 00 00 00 00 00 F0 3F");
  Face face;
  // The first 11 bytes are the field-1 varint and the field-4 fixed64, so the known fields arrive
  // between unknown ones. Re-encoding still puts the known fields first and the unknown ones after
  // them, in arrival order.
  ASSERT_TRUE(Decode(unknown.substr(0, 11) + known + unknown.substr(11), face));
  EXPECT_EQ(face.texture_liveness_score(), 1.0);
  // Six unknown fields. The last is field 11 sent as a varint, which cannot fill the double field
  // 11 and so is kept as unknown.
  EXPECT_EQ(face.GetReflection()->GetUnknownFields(face).field_count(), 6);
  EXPECT_EQ(Hex(face.SerializeAsString()), Hex(known + unknown));

  Face without_unknown;
  ASSERT_TRUE(Decode(known, without_unknown));
  EXPECT_NE(face, without_unknown);
}

// Each 0x1B opens a group numbered 3 and each 0x1C closes one, so depth n gives n nested empty
// groups.
std::string NestedGroups(int depth) {
  return std::string(static_cast<std::size_t>(depth), '\x1B') +
         std::string(static_cast<std::size_t>(depth), '\x1C');
}

TEST(MessageDecoding, MalformedInputFails) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"tag 0", Bytes("00")},
      {"field number 0, length-delimited", Bytes("02 00")},
      {"end group at the message's own level", Bytes("0C")},
      {"end group of another number", Bytes("1B 24")},
      {"unclosed group", Bytes("1B 08 01")},
      {"value cut short", Bytes("09 00 00 00")},
      {"varint cut short", Bytes("08 80")},
      {"varint of eleven bytes", Bytes("08 80 80 80 80 80 80 80 80 80 80 01")},
      {"sub-message longer than the input", Bytes("12 05 09 00")},
      {"negative length", Bytes("2A FF FF FF FF 0F")},
      {"wire type 6", Bytes("0E 00")},
      {"wire type 7", Bytes("0F 00")},
      {"groups nested 101 deep", NestedGroups(101)},
  };
  for (const auto& c : cases) {
    Face face;
    EXPECT_FALSE(Decode(c.bytes, face)) << c.name;
  }
  Face face;
  // One hundred levels of nesting are accepted, while 101 failed above.
  EXPECT_TRUE(Decode(NestedGroups(100), face));
}

}  // namespace
