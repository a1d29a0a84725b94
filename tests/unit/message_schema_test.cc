/*
 * Checks the generated descriptor of zrv.proto against a hand-written table. It checks file name,
 * package, proto3 syntax and that the file has no imports. Each message is then compared in
 * declaration order with its row in Schema(): field numbers, names, wire types, repetition, JSON
 * names and the full names of referenced types. The enumerations and their values come next, then
 * the service's two unary methods. Last, the generated PointD class must hand out the same
 * descriptor that the file lists. The table is indexed by position, so its order must match the
 * order of declaration in the proto file.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zrv.pb.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;

// One expected field. type_name is given without the package and the test prefixes kPackage.
// json_name is the camelCase name protobuf derives, e.g. live_images becomes liveImages.
struct FieldRow {
  int number;
  const char* name;
  FieldDescriptor::Type type;
  bool repeated;
  const char* type_name;  // message or enumeration type, "" for scalars
  const char* json_name;
};

// Fields are listed in the order the message declares them and are matched by index against
// Descriptor::field(f).
struct MessageRow {
  const char* name;
  std::vector<FieldRow> fields;
};

// Short aliases keep each table row on one line; kMessage is also used in the presence check,
// where it exempts message fields.
constexpr auto kMessage = FieldDescriptor::TYPE_MESSAGE;
constexpr auto kEnum = FieldDescriptor::TYPE_ENUM;
constexpr auto kDouble = FieldDescriptor::TYPE_DOUBLE;
constexpr auto kBool = FieldDescriptor::TYPE_BOOL;
constexpr auto kString = FieldDescriptor::TYPE_STRING;
constexpr auto kBytes = FieldDescriptor::TYPE_BYTES;
constexpr auto kInt32 = FieldDescriptor::TYPE_INT32;

// The schema in declaration order, which is also field-number order.
const std::vector<MessageRow>& Schema() {
  // Built once on first call and returned by reference. Numbers are written out rather than taken
  // from position because Face starts at 2 and jumps from 3 to 11.
  static const std::vector<MessageRow> schema = {
      {"LivenessDetectionRequest", {{1, "live_images", kMessage, true, "ImageData", "liveImages"}}},
      {"LivenessDetectionResponse",
       {{1, "status", kEnum, false, "JobStatus", "status"},
        {2, "errors", kMessage, true, "JobError", "errors"},
        {3, "image_properties", kMessage, true, "ImageProperties", "imageProperties"},
        {4, "live", kBool, false, "", "live"},
        {5, "liveness_score", kDouble, false, "", "livenessScore"}}},
      {"VelmarkRequest",
       {{1, "live_images", kMessage, true, "ImageData", "liveImages"},
        {2, "photo", kBytes, false, "", "photo"},
        {3, "disable_liveness_detection", kBool, false, "", "disableLivenessDetection"}}},
      {"VelmarkResponse",
       {{1, "status", kEnum, false, "JobStatus", "status"},
        {2, "errors", kMessage, true, "JobError", "errors"},
        {3, "image_properties", kMessage, true, "ImageProperties", "imageProperties"},
        {4, "photo_properties", kMessage, false, "ImageProperties", "photoProperties"},
        {5, "verification_level", kEnum, false, "VelmarkResponse.AccuracyLevel",
         "verificationLevel"},
        {6, "verification_score", kDouble, false, "", "verificationScore"},
        {7, "live", kBool, false, "", "live"},
        {8, "liveness_score", kDouble, false, "", "livenessScore"}}},
      {"JobError",
       {{1, "error_code", kString, false, "", "errorCode"},
        {2, "message", kString, false, "", "message"}}},
      {"ImageData",
       {{1, "image", kBytes, false, "", "image"}, {2, "tags", kString, true, "", "tags"}}},
      {"ImageProperties",
       {{1, "rotated", kInt32, false, "", "rotated"},
        {2, "faces", kMessage, true, "Face", "faces"},
        {3, "quality_score", kDouble, false, "", "qualityScore"},
        {4, "quality_assessments", kMessage, true, "QualityAssessment", "qualityAssessments"}}},
      {"QualityAssessment",
       {{1, "check", kString, false, "", "check"},
        {2, "score", kDouble, false, "", "score"},
        {3, "message", kString, false, "", "message"}}},
      {"Face",
       {{2, "left_eye", kMessage, false, "PointD", "leftEye"},
        {3, "right_eye", kMessage, false, "PointD", "rightEye"},
        {11, "texture_liveness_score", kDouble, false, "", "textureLivenessScore"},
        {12, "motion_liveness_score", kDouble, false, "", "motionLivenessScore"},
        {13, "movement_direction", kDouble, false, "", "movementDirection"}}},
      {"PointD", {{1, "x", kDouble, false, "", "x"}, {2, "y", kDouble, false, "", "y"}}},
  };
  return schema;
}

// The trailing dot lets kPackage + "PointD" form the full name "zorvik.services.v1.PointD"; a
// nested type keeps its outer message, as in "VelmarkResponse.AccuracyLevel".
const std::string kPackage = "zorvik.services.v1.";

TEST(MessageSchema, MessagesAndFieldsInSchemaOrder) {
  // Any generated message leads to the same file descriptor; PointD is used as the entry point.
  const auto* file = zorvik::services::v1::PointD::descriptor()->file();
  EXPECT_EQ(file->name(), "zrv.proto");
  EXPECT_EQ(file->package(), "zorvik.services.v1");
  EXPECT_EQ(file->syntax(), google::protobuf::FileDescriptor::SYNTAX_PROTO3);
  // With no imports, every referenced type lives in this package, so the type-name check can
  // always prefix kPackage.
  EXPECT_EQ(file->dependency_count(), 0);
  // ASSERT rather than EXPECT, so a count mismatch stops the test before Schema() is indexed past
  // its end.
  ASSERT_EQ(file->message_type_count(), static_cast<int>(Schema().size()));
  for (int m = 0; m < file->message_type_count(); ++m) {
    const Descriptor* message = file->message_type(m);
    const MessageRow& row = Schema()[static_cast<std::size_t>(m)];
    // Adds the message name to every failure reported inside this iteration; the field name is
    // added the same way below.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(message->full_name(), kPackage + row.name);
    EXPECT_EQ(message->nested_type_count(), 0);
    EXPECT_EQ(message->oneof_decl_count(), 0);
    // Also stops before row.fields is indexed past its end.
    ASSERT_EQ(message->field_count(), static_cast<int>(row.fields.size()));
    for (int f = 0; f < message->field_count(); ++f) {
      const FieldDescriptor* field = message->field(f);
      const FieldRow& expected = row.fields[static_cast<std::size_t>(f)];
      SCOPED_TRACE(expected.name);
      EXPECT_EQ(field->number(), expected.number);
      EXPECT_EQ(field->name(), expected.name);
      EXPECT_EQ(field->type(), expected.type);
      EXPECT_EQ(field->is_repeated(), expected.repeated);
      // Every repeated field in the table is a message or a string, neither of which can be
      // packed, so this holds for all rows.
      EXPECT_FALSE(field->is_packed());
      // Plain proto3 scalars carry no presence; only message fields may report it, so a scalar
      // declared optional would fail here.
      EXPECT_FALSE(field->has_presence() && field->type() != kMessage);
      EXPECT_EQ(field->json_name(), expected.json_name);
      // A message field names a message type and an enum field names an enum type; scalars name
      // neither and give "".
      const std::string type_name = field->message_type() != nullptr ? field->message_type()->full_name()
                                    : field->enum_type() != nullptr  ? field->enum_type()->full_name()
                                                                     : "";
      // An empty row type_name means a scalar and is compared with ""; otherwise "JobStatus", for
      // example, must match "zorvik.services.v1.JobStatus".
      EXPECT_EQ(type_name, *expected.type_name == '\0' ? "" : kPackage + expected.type_name);
    }
  }
}

// Checks the file-level JobStatus and the AccuracyLevel nested in VelmarkResponse: values in
// order, numbered from 0. Then checks that the one service has the two expected unary methods.
TEST(MessageSchema, EnumerationsAndService) {
  const auto* file = zorvik::services::v1::PointD::descriptor()->file();
  struct EnumRow {
    const google::protobuf::EnumDescriptor* type;
    std::string full_name;
    std::vector<std::string> values;
  };
  ASSERT_EQ(file->enum_type_count(), 1);
  // Index 3 is VelmarkResponse in Schema(); the count is asserted before enum_type(0) is read.
  ASSERT_EQ(file->message_type(3)->enum_type_count(), 1);
  const EnumRow enums[] = {
      {file->enum_type(0), kPackage + "JobStatus", {"SUCCEEDED", "FAULTED", "CANCELLED"}},
      {file->message_type(3)->enum_type(0),
       kPackage + "VelmarkResponse.AccuracyLevel",
       {"NOT_RECOGNIZED", "LEVEL_1", "LEVEL_2", "LEVEL_3", "LEVEL_4", "LEVEL_5"}},
  };
  for (const EnumRow& row : enums) {
    EXPECT_EQ(row.type->full_name(), row.full_name);
    ASSERT_EQ(row.type->value_count(), static_cast<int>(row.values.size()));
    for (int i = 0; i < row.type->value_count(); ++i) {
      EXPECT_EQ(row.type->value(i)->name(), row.values[static_cast<std::size_t>(i)]);
      // Numbers must equal position, e.g. CANCELLED is 2 and LEVEL_5 is 5.
      EXPECT_EQ(row.type->value(i)->number(), i);
    }
  }

  ASSERT_EQ(file->service_count(), 1);
  const auto* service = file->service(0);
  EXPECT_EQ(service->full_name(), kPackage + "ZorvikWebService");
  ASSERT_EQ(service->method_count(), 2);
  // Each row holds the method name, then the short names of its input and output types.
  const char* methods[][3] = {
      {"LivenessDetection", "LivenessDetectionRequest", "LivenessDetectionResponse"},
      {"Velmark", "VelmarkRequest", "VelmarkResponse"},
  };
  for (int i = 0; i < 2; ++i) {
    const auto* method = service->method(i);
    EXPECT_EQ(method->name(), methods[i][0]);
    EXPECT_EQ(method->input_type()->full_name(), kPackage + methods[i][1]);
    EXPECT_EQ(method->output_type()->full_name(), kPackage + methods[i][2]);
    // Neither side streaming means each call is one request and one response.
    EXPECT_FALSE(method->client_streaming());
    EXPECT_FALSE(method->server_streaming());
  }
}

// PointD is the tenth message in Schema(), so its index is 9; the descriptors are compared as
// pointers.
TEST(MessageSchema, ClassDescriptorIsTheSchemaEntry) {
  const zorvik::services::v1::PointD point;
  EXPECT_EQ(zorvik::services::v1::PointD::descriptor(),
            zorvik::services::v1::PointD::descriptor()->file()->message_type(9));
  EXPECT_EQ(point.GetDescriptor(), zorvik::services::v1::PointD::descriptor());
}

}  // namespace
