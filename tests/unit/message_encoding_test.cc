/*
 * These tests check the bytes that protobuf serialization gives for these messages. New messages
 * encode to nothing. Each case builds a message, encodes it through Encode, which also checks that
 * ByteSizeLong matches the byte count, and compares the hex text with the expected wire form. The
 * cases cover field order, signed varints, doubles, empty sub-messages and a length that needs a
 * four-byte varint.
 */
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "support/wire_bytes.h"
#include "zrv.pb.h"

namespace {

using namespace zorvik::services::v1;
using zrv::testing::Bytes;
using zrv::testing::Hex;

TEST(MessageEncoding, NewMessagesEncodeToNothing) {
  const google::protobuf::Message* messages[] = {
      &LivenessDetectionRequest::default_instance(), &LivenessDetectionResponse::default_instance(),
      &VelmarkRequest::default_instance(),           &VelmarkResponse::default_instance(),
      &JobError::default_instance(),                 &ImageData::default_instance(),
      &ImageProperties::default_instance(),          &QualityAssessment::default_instance(),
      &Face::default_instance(),                     &PointD::default_instance(),
  };
  for (const auto* message : messages) {
    EXPECT_EQ(message->ByteSizeLong(), 0u) << message->GetTypeName();
    EXPECT_EQ(message->SerializeAsString(), "") << message->GetTypeName();
  }
}

struct EncodingCase {
  const char* name;
  // Each case uses a captureless lambda, which converts to this plain function pointer, so the
  // table can be a constant array.
  std::string (*encode)();
  const char* hex;
};

template <typename M>
std::string Encode(const M& message) {
  const std::string bytes = message.SerializeAsString();
  EXPECT_EQ(bytes.size(), message.ByteSizeLong());
  return bytes;
}

const EncodingCase kEncodingCases[] = {
    {"velmark request, fields set in schema order",
     [] {
       VelmarkRequest request;
       request.add_live_images()->set_image(Bytes("01 02 03"));
       request.set_photo(Bytes("AA BB"));
       request.set_disable_liveness_detection(true);
       return Encode(request);
     },
     "0A 05 0A 03 01 02 03 12 02 AA BB 18 01"},
    {"velmark request, fields set in reverse order",
     [] {
       // Setting the fields in reverse gives the same bytes, because fields are written by number,
       // not in the order they were set.
       VelmarkRequest request;
       request.set_disable_liveness_detection(true);
       request.set_photo(Bytes("AA BB"));
       request.add_live_images()->set_image(Bytes("01 02 03"));
       return Encode(request);
     },
     "0A 05 0A 03 01 02 03 12 02 AA BB 18 01"},
    {"empty image data still written",
     [] {
       LivenessDetectionRequest request;
       // add_live_images alone creates an element, which is written as tag 0A with length 0.
       request.add_live_images();
       return Encode(request);
     },
     "0A 00"},
    {"two images in list order, tags after the image, empty tag kept",
     [] {
       LivenessDetectionRequest request;
       request.add_live_images()->set_image("A");
       ImageData* second = request.add_live_images();
       second->add_tags("t");
       // The tags are set before the image yet follow it in the output, and the empty tag still
       // takes two bytes, 12 00.
       second->add_tags("");
       second->set_image("B");
       return Encode(request);
     },
     "0A 03 0A 01 41 0A 08 0A 01 42 12 01 74 12 00"},
    {"rotated 1",
     [] {
       ImageProperties properties;
       properties.set_rotated(1);
       return Encode(properties);
     },
     "08 01"},
    {"rotated -1 sign-extended to ten bytes",
     [] {
       ImageProperties properties;
       // A negative int32 is widened to 64 bits before varint encoding, hence ten bytes rather
       // than five.
       properties.set_rotated(-1);
       return Encode(properties);
     },
     "08 FF FF FF FF FF FF FF FF FF 01"},
    {"negative enumeration number",
     [] {
       VelmarkResponse response;
       response.set_verification_level(static_cast<VelmarkResponse::AccuracyLevel>(-1));
       return Encode(response);
     },
     "28 FF FF FF FF FF FF FF FF FF 01"},
    {"text length counts UTF-8 bytes",
     [] {
       JobError error;
       // "é" is two UTF-8 bytes, so the length byte is 02.
       error.set_error_code("\u00e9");
       return Encode(error);
     },
     "0A 02 C3 A9"},
    {"double little-endian",
     [] {
       PointD point;
       point.set_x(0.5);
       return Encode(point);
     },
     "09 00 00 00 00 00 00 E0 3F"},
    {"NaN written with its bits",
     [] {
       PointD point;
       point.set_x(std::numeric_limits<double>::quiet_NaN());
       return Encode(point);
     },
     "09 00 00 00 00 00 00 F8 7F"},
    // The runtime tests doubles by bit pattern, so -0.0 is written; a known
    // difference from skipping every double equal to 0.0.
    {"negative zero written by the runtime",
     [] {
       PointD point;
       point.set_x(-0.0);
       return Encode(point);
     },
     "09 00 00 00 00 00 00 00 80"},
    {"present empty sub-message written, absent one not",
     [] {
       Face face;
       face.mutable_left_eye();
       return Encode(face);
     },
     "12 00"},
    {"one-byte tag of field 13",
     [] {
       Face face;
       // Field 13 with wire type 1 gives tag 13 × 8 + 1 = 105, hex 69, which is below 128 and so
       // fits in one byte.
       face.set_movement_direction(1.0);
       return Encode(face);
     },
     "69 00 00 00 00 00 00 F0 3F"},
};

TEST(MessageEncoding, Examples) {
  for (const EncodingCase& c : kEncodingCases) {
    EXPECT_EQ(Hex(c.encode()), Hex(Bytes(c.hex))) << c.name;
  }
}

TEST(MessageEncoding, ThreeMebibyteImageTakesFourLengthBytes) {
  LivenessDetectionRequest request;
  request.add_live_images()->mutable_image()->assign(3 * 1024 * 1024, '\x55');
  // 3 MiB is 3145728 bytes; its length varint is 80 80 C0 01, four bytes, plus one tag byte. The
  // outer record adds another tag and a four-byte length for 3145733, whose varint is 85 80 C0 01,
  // as the first ten bytes show.
  EXPECT_EQ(request.live_images(0).ByteSizeLong(), 1u + 4u + 3145728u);
  EXPECT_EQ(request.ByteSizeLong(), 1u + 4u + (1u + 4u + 3145728u));
  const std::string bytes = request.SerializeAsString();
  EXPECT_EQ(Hex(bytes.substr(0, 10)), "0A 85 80 C0 01 0A 80 80 C0 01");
}

}  // namespace
