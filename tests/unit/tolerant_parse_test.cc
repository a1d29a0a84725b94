/*
 * Checks that ParseTolerant accepts payloads the generated parser refuses only for ill-formed
 * UTF-8, putting U+FFFD in string fields while keeping bytes fields and unknown fields as they
 * came. Most cases run over every split from Segmentations, so results must not depend on where
 * segment boundaries fall. Other cases check that any other wire error, or a tag or length past
 * the generated parser's limits, is still refused. The last test traces SegmentInputStream across
 * an empty segment.
 */
#include "protocol/tolerant_parse.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <google/protobuf/stubs/logging.h>
#include <gtest/gtest.h>

#include "protocol/message_operators.h"
#include "protocol/segment_input_stream.h"
#include "support/wire_bytes.h"
#include "zrv.pb.h"

namespace {

using namespace zorvik::services::v1;
using zrv::testing::Bytes;
using zrv::testing::Hex;

// Every way of cutting `bytes` into two segments, plus one byte a segment
// with empty segments between.
std::vector<std::vector<std::string_view>> Segmentations(std::string_view bytes) {
  // For n bytes this gives n + 1 two-piece splits, the first and last with one empty piece, plus
  // one list of 2n views; 3 bytes give five lists in all. Every view points into bytes.
  std::vector<std::vector<std::string_view>> all;
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    all.push_back({bytes.substr(0, cut), bytes.substr(cut)});
  }
  std::vector<std::string_view> single_bytes;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    single_bytes.push_back(bytes.substr(i, 1));
    single_bytes.push_back({});
  }
  all.push_back(single_bytes);
  return all;
}

std::string WithString(std::string_view text) {
  // 0x12 is field 2 with wire type 2; the length is written as one byte, which is a valid varint
  // only while the text is under 128 bytes.
  return Bytes("12") + static_cast<char>(text.size()) + std::string(text);
}

// Each case must first be refused by the generated parser, so acceptance shows the repair at work;
// the truncated four-byte case turns three bytes into one replacement, while the overlong form
// gets one per byte.
TEST(TolerantParse, IllFormedUtf8BecomesReplacementCharacters) {
  const struct {
    const char* name;
    std::string text;
    std::string expected;
  } cases[] = {
      {"truncated two-byte sequence", "a\xC3", "a\uFFFD"},
      {"overlong form, each byte", "\xC0\x80", "\uFFFD\uFFFD"},
      {"encoded surrogate, each byte", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF, each byte", "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"truncated four-byte sequence, one replacement", "\xF0\x9F\x98z", "\uFFFDz"},
      {"maximal subparts",
       "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
       "a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"},
      {"stray continuation and invalid bytes", "\x80\xFE\xFF", "\uFFFD\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) {
    const std::string bytes = WithString(c.text);
    JobError plain;
    // The silencer lasts one iteration and hides the runtime's log of the refused text.
    google::protobuf::LogSilencer quiet;
    ASSERT_FALSE(plain.ParseFromString(bytes)) << c.name << ": the generated parser accepts it";
    JobError error;
    const std::string_view segments[] = {bytes};
    ASSERT_TRUE(zrv::protocol::ParseTolerant(segments, error)) << c.name;
    EXPECT_EQ(error.message(), c.expected) << c.name;
  }
}

TEST(TolerantParse, RepairsNestedStringsAndKeepsEverythingElse) {
  // A response whose error and photo assessment hold ill-formed text, with
  // unknown fields inside and outside, one of them ill-formed UTF-8 too.
  const std::string wire = Bytes(
      "08 01"                                    // status FAULTED
      "12 09 0A 02 45 31 12 03 62 FF 63"          // errors: "E1", "b\xFFc"
      "22 0A 22 08 0A 01 71 1A 01 C3 50 00"       // photo_properties: assessment "q", "\xC3"; unknown 10
      "2A 02 FF FF"                              // unknown field 5 as bytes (known number, wrong type)
      "9A 01 02 C3 28"                           // unknown field 19, length-delimited
      "A3 01 0A 01 FF A4 01");                   // unknown group 20 holding bytes FF under number 1
  // Unknown fields are listed in wire order, and their ill-formed bytes are kept unrepaired
  // because they belong to no known string field.
  VelmarkResponse expected;
  expected.set_status(FAULTED);
  JobError* error = expected.add_errors();
  error->set_error_code("E1");
  error->set_message("b\uFFFDc");
  QualityAssessment* assessment = expected.mutable_photo_properties()->add_quality_assessments();
  assessment->set_check("q");
  assessment->set_message("\uFFFD");
  // The unknown field read inside the assessment stays attached to the assessment, not to the
  // top-level message.
  assessment->GetReflection()->MutableUnknownFields(assessment)->AddVarint(10, 0);
  auto* unknown = expected.GetReflection()->MutableUnknownFields(&expected);
  unknown->AddLengthDelimited(5, Bytes("FF FF"));
  unknown->AddLengthDelimited(19, Bytes("C3 28"));
  unknown->AddGroup(20)->AddLengthDelimited(1, Bytes("FF"));

  {
    google::protobuf::LogSilencer quiet;
    // The generated parser must refuse this payload, so each pass below is owed to ParseTolerant's
    // repair.
    ASSERT_FALSE(VelmarkResponse().ParseFromString(wire));
  }
  for (const auto& segments : Segmentations(wire)) {
    VelmarkResponse response;
    ASSERT_TRUE(zrv::protocol::ParseTolerant(segments, response));
    // The debug string shows what the tolerant parse produced when the comparison fails.
    ASSERT_EQ(response, expected) << response.DebugString();
  }
}

// Only string fields such as tags are repaired; image and photo are bytes fields and must come
// back byte for byte.
TEST(TolerantParse, BytesFieldsAreNotText) {
  VelmarkRequest request;
  request.add_live_images()->set_image(Bytes("FF FE"));
  request.mutable_live_images(0)->add_tags("\xFF");
  request.set_photo(Bytes("C3"));
  google::protobuf::LogSilencer quiet;  // the runtime complains of the tag as it writes it
  const std::string wire = request.SerializeAsString();
  VelmarkRequest parsed;
  const std::string_view segments[] = {wire};
  ASSERT_TRUE(zrv::protocol::ParseTolerant(segments, parsed));
  EXPECT_EQ(parsed.live_images(0).image(), Bytes("FF FE"));
  EXPECT_EQ(parsed.photo(), Bytes("C3"));
  EXPECT_EQ(parsed.live_images(0).tags(0), "\uFFFD");
}

TEST(TolerantParse, WellFormedPayloadsAcrossSegments) {
  VelmarkResponse original;
  original.set_status(CANCELLED);
  original.add_errors()->set_message("caf\u00e9 \U0001F600");
  original.mutable_photo_properties()->add_faces()->mutable_left_eye()->set_x(310.5);
  original.set_liveness_score(0.97);
  const std::string wire = original.SerializeAsString();
  // Well-formed input must come back equal under every split, including empty segments between
  // single bytes.
  for (const auto& segments : Segmentations(wire)) {
    VelmarkResponse parsed;
    ASSERT_TRUE(zrv::protocol::ParseTolerant(segments, parsed));
    ASSERT_EQ(parsed, original);
  }
}

// Each case holds a wire error besides any text, so repair alone cannot make it parse; error_code
// is set beforehand and must read empty, so a refusal has to clear the message.
TEST(TolerantParse, OtherMalformationsStillFail) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"ill-formed text and a cut value", WithString("\xFF") + Bytes("0A 05 41")},
      {"ill-formed text and wire type 7", WithString("\xFF") + Bytes("0F")},
      {"string longer than the input", Bytes("12 05 FF")},
      {"tag 0 after a string", WithString("ok") + Bytes("00")},
  };
  for (const auto& c : cases) {
    JobError error;
    error.set_error_code("kept?");
    const std::string_view segments[] = {c.bytes};
    EXPECT_FALSE(zrv::protocol::ParseTolerant(segments, error)) << c.name;
    EXPECT_EQ(error.error_code(), "") << c.name;
  }
}

TEST(TolerantParse, ReadsTagsAndLengthsAsTheGeneratedParserDoes) {
  // Each payload holds ill-formed text (FF); with that byte made well-formed,
  // the generated parser decides as the table says, and the repair must not
  // change the decision.
  const struct {
    const char* name;
    const char* hex;
    bool accepted;
  } cases[] = {
      {"five-byte tag with bits beyond the 32nd", "12 01 FF B8 80 80 80 7F 01", true},
      {"five-byte tag", "12 01 FF B8 80 80 80 0F 01", true},
      {"six-byte tag", "12 01 FF B8 80 80 80 80 00 01", false},
      {"five-byte length", "12 81 80 80 80 00 FF", true},
      {"six-byte length", "12 81 80 80 80 80 00 FF", false},
      {"six-byte length of another field", "12 01 FF 0A 81 80 80 80 80 00 61", false},
      {"five-byte length of 2^31", "12 01 FF 0A 80 80 80 80 08", false},
      {"ten-byte varint", "12 01 FF 18 81 80 80 80 80 80 80 80 80 7F", true},
      {"eleven-byte varint", "12 01 FF 18 81 80 80 80 80 80 80 80 80 80 01", false},
  };
  google::protobuf::LogSilencer quiet;
  for (const auto& c : cases) {
    // For example, the length 80 80 80 80 08 decodes to 8 × 2^28 = 2^31, one past the largest int,
    // so it is refused even though it fits in five bytes.
    const std::string bytes = Bytes(c.hex);
    std::string well_formed = bytes;
    // With FF swapped for 'a', only the reading of tags and lengths decides the generated parser's
    // result, and the table's flag is asserted against it first.
    std::replace(well_formed.begin(), well_formed.end(), '\xFF', 'a');
    ASSERT_EQ(JobError().ParseFromString(well_formed), c.accepted) << c.name;
    JobError error;
    const std::string_view segments[] = {bytes};
    EXPECT_EQ(zrv::protocol::ParseTolerant(segments, error), c.accepted) << c.name;
  }
}

// BackUp(1) returns c, so the next Next yields only "c"; Skip(2) passes the empty segment and
// takes d and e, reaching 5; the last Skip(2) consumes "h" but fails, leaving ByteCount at 8.
TEST(SegmentInputStream, BackUpSkipAndByteCount) {
  const std::string_view segments[] = {"abc", "", "defg", "h"};
  zrv::protocol::SegmentInputStream stream(segments);
  const void* data = nullptr;
  int size = 0;
  ASSERT_TRUE(stream.Next(&data, &size));
  EXPECT_EQ(std::string_view(static_cast<const char*>(data), size), "abc");
  stream.BackUp(1);
  EXPECT_EQ(stream.ByteCount(), 2);
  ASSERT_TRUE(stream.Next(&data, &size));
  EXPECT_EQ(std::string_view(static_cast<const char*>(data), size), "c");
  ASSERT_TRUE(stream.Skip(2));
  EXPECT_EQ(stream.ByteCount(), 5);
  ASSERT_TRUE(stream.Next(&data, &size));
  EXPECT_EQ(std::string_view(static_cast<const char*>(data), size), "fg");
  EXPECT_FALSE(stream.Skip(2));
  EXPECT_EQ(stream.ByteCount(), 8);
  EXPECT_FALSE(stream.Next(&data, &size));
}

}  // namespace
