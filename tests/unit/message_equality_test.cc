// Value equality and the 32-bit hash of messages.
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_set>

#include <gtest/gtest.h>

#include "protocol/message_equality.h"
#include "protocol/message_hash.h"
#include "protocol/message_operators.h"
#include "zrv.pb.h"

namespace {

using namespace zorvik::services::v1;
using zrv::protocol::MessageHash;
using zrv::protocol::MessagesEqual;

// Default instances of ten message types, shared by the hash and equality checks below.
const google::protobuf::Message* const kNewMessages[] = {
    &LivenessDetectionRequest::default_instance(), &LivenessDetectionResponse::default_instance(),
    &VelmarkRequest::default_instance(),           &VelmarkResponse::default_instance(),
    &JobError::default_instance(),                 &ImageData::default_instance(),
    &ImageProperties::default_instance(),          &QualityAssessment::default_instance(),
    &Face::default_instance(),                     &PointD::default_instance(),
};

PointD Point(double x, double y) {
  PointD point;
  point.set_x(x);
  point.set_y(y);
  return point;
}

double NaNWithPayload(uint64_t payload) {
  // The payload is ORed into the quiet-NaN bit pattern, so distinct small payloads give NaNs with
  // distinct bits.
  return std::bit_cast<double>(0x7FF8000000000000ULL | payload);
}

TEST(MessageHash, NewMessagesHashToOneAndEqualEachOther) {
  for (const auto* message : kNewMessages) {
    // Both the default instance and a fresh New() object must hash to 1 and compare equal.
    std::unique_ptr<google::protobuf::Message> other(message->New());
    EXPECT_EQ(MessageHash(*message), 1) << message->GetTypeName();
    EXPECT_TRUE(MessagesEqual(*message, *other)) << message->GetTypeName();
  }
}

TEST(MessageHash, Examples) {
  ImageProperties rotated;
  rotated.set_rotated(-90);
  ImageData image;
  image.set_image("\x01");
  LivenessDetectionRequest two_images;
  two_images.add_live_images();
  two_images.add_live_images();
  PointD with_unknown;
  with_unknown.GetReflection()->MutableUnknownFields(&with_unknown)->AddVarint(3, 5);

  const struct {
    const char* name;
    const google::protobuf::Message& message;
    int32_t hash;
  } cases[] = {
      {"x 1.0", Point(1.0, 0), 1072693249},
      {"x and y 0.5 cancel", Point(0.5, 0.5), 1},
      {"x -0.0 counts as zero", Point(-0.0, 0), 1},
      {"rotated -90", rotated, -89},
      {"one image byte", image, 715},
      {"two new images", two_images, 33},
      {"unknown varint 5 under number 3", with_unknown, 1388165038},
  };
  // 1072693249 is 0x3FF00001, one above the high 32 bits of 1.0's bit pattern. -0.0 gives the same
  // 1 as an empty point, and -89 is one above the rotated value -90.
  for (const auto& c : cases) EXPECT_EQ(MessageHash(c.message), c.hash) << c.name;
}

TEST(MessageHash, StringsHashAlikeWithinTheRun) {
  JobError a;
  a.set_error_code("E42");
  JobError b = a;
  EXPECT_EQ(MessageHash(a), MessageHash(b));
  // Equal text built in different ways must hash alike, and a one-character change must hash
  // differently.
  EXPECT_EQ(zrv::protocol::StringHash("E42"), zrv::protocol::StringHash(std::string("E4") + "2"));
  EXPECT_NE(zrv::protocol::StringHash("E42"), zrv::protocol::StringHash("E43"));
}

TEST(MessageEquality, Differences) {
  Face with_empty_eye;
  with_empty_eye.mutable_left_eye();
  Face first_order;
  first_order.set_texture_liveness_score(0.5);
  ImageProperties faces_ab;
  faces_ab.add_faces()->set_texture_liveness_score(1);
  faces_ab.add_faces()->set_texture_liveness_score(2);
  ImageProperties faces_ba;
  faces_ba.add_faces()->set_texture_liveness_score(2);
  faces_ba.add_faces()->set_texture_liveness_score(1);
  PointD with_unknown;
  with_unknown.GetReflection()->MutableUnknownFields(&with_unknown)->AddVarint(3, 5);
  PointD with_unknown_fixed32;
  with_unknown_fixed32.GetReflection()->MutableUnknownFields(&with_unknown_fixed32)->AddFixed32(3, 5);
  JobError code_a;
  code_a.set_error_code("a");
  JobError message_a;
  message_a.set_message("a");

  // The cases show that equality compares doubles by bit pattern, tells a present empty
  // sub-message from an absent one, respects list order, counts unknown fields with their wire
  // type, and requires the same message class even when the fields match.
  const struct {
    const char* name;
    const google::protobuf::Message& a;
    const google::protobuf::Message& b;
  } cases[] = {
      {"-0.0 against 0.0", Point(-0.0, 0), PointD()},
      {"NaN payloads", Point(NaNWithPayload(1), 0), Point(NaNWithPayload(2), 0)},
      {"present empty sub-message against absent", with_empty_eye, Face()},
      {"order of list elements", faces_ab, faces_ba},
      {"unknown field against none", with_unknown, PointD()},
      {"unknown value of another wire type", with_unknown, with_unknown_fixed32},
      {"same text in another field", code_a, message_a},
      {"same fields, other class", VelmarkRequest(), LivenessDetectionRequest()},
  };
  for (const auto& c : cases) {
    // Each pair is checked both ways, so equality must answer false in either argument order.
    EXPECT_FALSE(MessagesEqual(c.a, c.b)) << c.name;
    EXPECT_FALSE(MessagesEqual(c.b, c.a)) << c.name;
  }
}

TEST(MessageEquality, Sameness) {
  const PointD nan = Point(NaNWithPayload(7), 0);
  // Identical NaN bits compare equal and hash alike, although NaN is unequal to itself as a
  // double.
  EXPECT_TRUE(MessagesEqual(nan, Point(NaNWithPayload(7), 0)));
  EXPECT_EQ(MessageHash(nan), MessageHash(Point(NaNWithPayload(7), 0)));

  // Unknown fields: the interleaving of numbers and wire types does not
  // matter, the order of values of one number and type does.
  PointD a;
  auto* set_a = a.GetReflection()->MutableUnknownFields(&a);
  set_a->AddVarint(3, 1);
  set_a->AddFixed64(4, 9);
  set_a->AddFixed32(3, 2);
  set_a->AddVarint(3, 5);
  set_a->AddGroup(6)->AddLengthDelimited(1, "x");
  PointD b;
  auto* set_b = b.GetReflection()->MutableUnknownFields(&b);
  set_b->AddGroup(6)->AddLengthDelimited(1, "x");
  set_b->AddFixed32(3, 2);
  set_b->AddVarint(3, 1);
  set_b->AddFixed64(4, 9);
  set_b->AddVarint(3, 5);
  EXPECT_TRUE(MessagesEqual(a, b));
  EXPECT_EQ(MessageHash(a), MessageHash(b));

  PointD swapped;
  auto* set_swapped = swapped.GetReflection()->MutableUnknownFields(&swapped);
  // Copies b's unknown fields in b's order: group 6, fixed32 3, varint 3 = 1, fixed64 4, varint 3
  // = 5.
  set_swapped->MergeFrom(*set_b);
  // Indices 2 and 4 are the two varints under number 3. Swapping their values 1 and 5 changes the
  // order of values of one number and type, so the messages differ.
  set_swapped->mutable_field(2)->set_varint(5);
  set_swapped->mutable_field(4)->set_varint(1);
  EXPECT_FALSE(MessagesEqual(a, swapped));

  VelmarkResponse response;
  response.set_status(static_cast<JobStatus>(7));
  response.add_errors()->set_message("m");
  response.mutable_photo_properties()->add_faces()->mutable_right_eye()->set_y(
      std::numeric_limits<double>::quiet_NaN());
  const VelmarkResponse copy = response;
  // A copy with an out-of-range status, a nested NaN and a repeated element still equals and
  // hashes like the original.
  EXPECT_TRUE(MessagesEqual(response, copy));
  EXPECT_EQ(MessageHash(response), MessageHash(copy));
}

TEST(MessageOperators, EqualityAndStdHash) {
  EXPECT_TRUE(Point(1, 2) == Point(1, 2));
  EXPECT_TRUE(Point(1, 2) != Point(2, 1));
  // std::hash gives the same value as MessageHash for this point, 1072693249.
  EXPECT_EQ(std::hash<PointD>{}(Point(1.0, 0)), static_cast<std::size_t>(1072693249));
  std::unordered_set<PointD> points = {Point(1, 2), Point(1, 2), Point(-0.0, 0), PointD()};
  // The two Point(1, 2) collapse into one. Point(-0.0, 0) and PointD() both hash to 1 but are not
  // equal, so both stay, giving 3.
  EXPECT_EQ(points.size(), 3u);
}

}  // namespace
