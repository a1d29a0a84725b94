// The one-line diagnostic text of messages and its number text.
#include <limits>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "protocol/diagnostic_text.h"
#include "protocol/number_text.h"
#include "zrv.pb.h"

namespace {

using namespace zorvik::services::v1;
using zrv::protocol::DiagnosticText;

TEST(DiagnosticText, WorkedImagePropertiesLine) {
  ImageProperties properties;
  Face* face = properties.add_faces();
  face->mutable_left_eye()->set_x(310.5);
  face->mutable_left_eye()->set_y(220.25);
  face->mutable_right_eye()->set_x(402);
  face->mutable_right_eye()->set_y(218.75);
  face->set_texture_liveness_score(0.97);
  properties.set_quality_score(0.5);
  QualityAssessment* assessment = properties.add_quality_assessments();
  assessment->set_check("abc");
  assessment->set_score(0.00001);
  // Field 9 does not exist in ImageProperties, so it is stored as an unknown field; the expected
  // text shows unknown fields are not printed.
  properties.GetReflection()->MutableUnknownFields(&properties)->AddVarint(9, 1);

  EXPECT_EQ("ImageProperties: " + DiagnosticText(properties),
            "ImageProperties: { \"faces\": [ { \"leftEye\": { \"x\": 310.5, \"y\": 220.25 }, "
            "\"rightEye\": { \"x\": 402, \"y\": 218.75 }, \"textureLivenessScore\": 0.97 } ], "
            "\"qualityScore\": 0.5, \"qualityAssessments\": [ { \"check\": \"abc\", \"score\": "
            "1e-05 } ] }");
}

// M is named at every call because the generic lambda converts to void(*)(M&) only once M is
// known; only captureless lambdas convert.
template <typename M>
std::string TextOf(void (*fill)(M&)) {
  M message;
  fill(message);
  return DiagnosticText(message);
}

TEST(DiagnosticText, Members) {
  const struct {
    const char* name;
    std::string text;
    const char* expected;
  } cases[] = {
      {"new message", DiagnosticText(VelmarkResponse()), "{ }"},
      {"defaults left out", TextOf<ImageProperties>([](auto& m) {
         m.set_rotated(0);
         // Proto3 scalars have no presence here, so 0 and -0.0 both count as default and the
         // message prints as "{ }".
         m.set_quality_score(-0.0);
       }),
       "{ }"},
      {"present empty sub-message", TextOf<Face>([](auto& m) { m.mutable_left_eye(); }),
       "{ \"leftEye\": { } }"},
      {"negative int32", TextOf<ImageProperties>([](auto& m) { m.set_rotated(-90); }),
       "{ \"rotated\": -90 }"},
      {"enumeration by schema name", TextOf<LivenessDetectionResponse>([](auto& m) {
         m.set_status(FAULTED);
         m.set_live(true);
       }),
       "{ \"status\": \"FAULTED\", \"live\": true }"},
      {"unnamed enumeration number", TextOf<LivenessDetectionResponse>([](auto& m) {
         // JobStatus has no value 7, so the bare number is printed without quotes.
         m.set_status(static_cast<JobStatus>(7));
       }),
       "{ \"status\": 7 }"},
      {"nested enumeration", TextOf<VelmarkResponse>([](auto& m) {
         m.set_verification_level(VelmarkResponse::LEVEL_3);
         m.set_verification_score(0.8125);
       }),
       "{ \"verificationLevel\": \"LEVEL_3\", \"verificationScore\": 0.8125 }"},
      {"NaN and infinities", TextOf<Face>([](auto& m) {
         m.set_texture_liveness_score(std::numeric_limits<double>::quiet_NaN());
         m.set_motion_liveness_score(std::numeric_limits<double>::infinity());
         m.set_movement_direction(-std::numeric_limits<double>::infinity());
       }),
       "{ \"textureLivenessScore\": \"NaN\", \"motionLivenessScore\": \"Infinity\", "
       "\"movementDirection\": \"-Infinity\" }"},
      {"bytes in padded base64", TextOf<VelmarkRequest>([](auto& m) {
         m.set_photo("\x01\x02\x03\xFF");
       }),
       "{ \"photo\": \"AQID/w==\" }"},
      {"bytes, two left over", TextOf<ImageData>([](auto& m) { m.set_image("\xFB\xEF"); }),
       "{ \"image\": \"++8=\" }"},
      {"string list with an empty element", TextOf<ImageData>([](auto& m) {
         m.add_tags("a");
         m.add_tags("");
       }),
       "{ \"tags\": [ \"a\", \"\" ] }"},
      {"list of messages", TextOf<LivenessDetectionRequest>([](auto& m) {
         m.add_live_images();
         m.add_live_images()->set_image("A");
       }),
       "{ \"liveImages\": [ { }, { \"image\": \"QQ==\" } ] }"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected) << c.name;
}

// Quote, backslash and control characters are escaped. So are < and >, DEL, C1 controls and
// invisible format characters. A code point above U+FFFF becomes a pair of surrogate escapes,
// while other non-ASCII text, "/" and the apostrophe pass through as UTF-8.
TEST(DiagnosticText, Escapes) {
  const struct {
    std::string text;
    const char* expected;
  } cases[] = {
      {"\"\\\t<>", R"("\"\\\t\u003c\u003e")"},
      {"\b\n\f\r", R"("\b\n\f\r")"},
      {std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"\x7f\u0080\u009f", R"("\u007f\u0080\u009f")"},
      {"\u00ad\u0600\u06dd\u070f\u17b4\u200b\u2028\u202e\u2060\u206f\ufeff\ufffb",
       R"("\u00ad\u0600\u06dd\u070f\u17b4\u200b\u2028\u202e\u2060\u206f\ufeff\ufffb")"},
      {"\U0001F600", R"("\ud83d\ude00")"},
      {"caf\u00e9 \u20ac \ufffd \u00a0 /'", "\"caf\u00e9 \u20ac \ufffd \u00a0 /'\""},
  };
  for (const auto& c : cases) {
    JobError error;
    error.set_message(c.text);
    EXPECT_EQ(DiagnosticText(error), std::string("{ \"message\": ") + c.expected + " }");
  }
}

// DiagnosticText throws std::invalid_argument instead of substituting a replacement character.
TEST(DiagnosticText, IllFormedTextIsRefused) {
  JobError error;
  error.set_message("ok\xED\xA0\x80");  // an encoded surrogate
  EXPECT_THROW(DiagnosticText(error), std::invalid_argument);
}

// NumberText prints the shortest digits that read back to the same double. For 1e-4 <= |v| < 1e17
// it uses plain notation; otherwise it uses an exponent with a sign and at least two digits, e.g.
// 1e-05 or 5e-324. 0.1 + 0.2 needs 17 digits.
TEST(NumberText, ShortestDigitsLaidOut) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.97, "0.97"},
      {218.75, "218.75"},
      {402, "402"},
      {-2.5, "-2.5"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e16, "10000000000000000"},
      {123456789012345680.0 / 10, "12345678901234568"},
      {1e17, "1e+17"},
      {1.2345678901234567e19, "1.2345678901234567e+19"},
      {0.0001, "0.0001"},
      {0.00012, "0.00012"},
      {0.00009999, "9.999e-05"},
      {0.00001, "1e-05"},
      {1.5e-7, "1.5e-07"},
      {-1.5e-7, "-1.5e-07"},
      {1e100, "1e+100"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
  };
  for (const auto& c : cases) EXPECT_EQ(zrv::protocol::NumberText(c.value), c.text);
}

}  // namespace
