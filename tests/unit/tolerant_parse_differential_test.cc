// ParseTolerant against the generated parser on damaged payloads.
//
// The reference for "everything but the text is valid" is the same schema
// compiled as proto2 (no UTF-8 check; enums as int32, which share their wire
// form): where it accepts, ParseTolerant must give its message with the text
// repaired; where it refuses, ParseTolerant must refuse too.

#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/stubs/logging.h>
#include <gtest/gtest.h>

#include "platform/text/utf8.h"
#include "protocol/tolerant_parse.h"
#include "support/wire_bytes.h"
#include "zrv.pb.h"

namespace {

namespace pb = google::protobuf;
using namespace zorvik::services::v1;

// Draws payloads and segmentations from one seeded engine, so a run always repeats the same
// sequence of 20000 inputs and any failure can be reproduced.
class Random {
 public:
  // Gives a value in [0, n); an n of zero is taken as 1, so Below(0) returns 0.
  int Below(std::size_t n) { return static_cast<int>(engine_() % (n == 0 ? 1 : n)); }

  std::string Text() {
    static const char* const kPieces[] = {"a", "\xC3\xA9", "\xF0\x9F\x98\x80", "\xFF", "\xC3",
                                          "\xE2\x82", "\xED\xA0\x80", "\xC0\x80", "\x80",
                                          "\xF4\x90\x80\x80", ""};
    std::string text;
    // Below(5) is drawn once as the loop starts, giving zero to four pieces; picks of the empty
    // piece add nothing.
    for (int i = Below(5); i > 0; --i) text += kPieces[Below(std::size(kPieces))];
    return text;
  }

  // Serializes a valid response holding random text, appends extra fields half the time, then
  // applies zero to three random damages, so the result may or may not still parse.
  std::string Payload() {
    VelmarkResponse response;
    response.set_status(static_cast<JobStatus>(Below(3)));
    for (int i = Below(3); i > 0; --i) {
      JobError* error = response.add_errors();
      error->set_error_code(Text());
      error->set_message(Text());
    }
    ImageProperties* properties = response.mutable_photo_properties();
    properties->set_rotated(Below(2) ? -1 : 90);
    properties->add_faces()->mutable_left_eye()->set_x(Below(400));
    for (int i = Below(3); i > 0; --i) {
      QualityAssessment* assessment = properties->add_quality_assessments();
      assessment->set_check(Text());
      assessment->set_score(0.5);
    }
    response.set_liveness_score(0.25);
    std::string wire = response.SerializeAsString();
    if (Below(2)) wire += zrv::testing::Bytes("9A 01 02 C3 28 A3 01 12 01 FF A4 01");
    for (int i = Below(4); i > 0; --i) Damage(wire);
    return wire;
  }

  // Splits wire into consecutive views that cover it in order, with empty views slipped in about
  // one time in four; the views point into wire, which must outlive them.
  std::vector<std::string_view> Segments(std::string_view wire) {
    std::vector<std::string_view> segments;
    while (!wire.empty()) {
      if (Below(4) == 0) segments.push_back({});
      // Half the time a piece is 1 to 3 bytes long, so tags and varints often straddle segments;
      // otherwise it is 1 to 40 bytes.
      const std::size_t size = 1 + Below(Below(2) ? 3 : 40);
      segments.push_back(wire.substr(0, size));
      wire.remove_prefix(std::min(size, wire.size()));
    }
    return segments;
  }

 private:
  // at runs over [0, size], so overwrite and erase check that it is inside; insert at the end
  // appends, and resize to 0 leaves an empty payload.
  void Damage(std::string& wire) {
    const std::size_t at = Below(wire.size() + 1);
    switch (Below(4)) {
      case 0: if (at < wire.size()) wire[at] = static_cast<char>(Below(256)); break;
      case 1: wire.insert(at, 1, static_cast<char>(Below(256))); break;
      case 2: if (at < wire.size()) wire.erase(at, 1); break;
      default: wire.resize(at); break;
    }
  }

  std::mt19937_64 engine_{20240611};
};

// The message type as proto2, from a pool of its own.
const pb::Descriptor& WithoutTextCheck() {
  // Built once: copies the generated type's file, marks it proto2, turns enum fields of top-level
  // messages into int32, and builds it in a pool separate from the generated one so the same names
  // do not clash.
  static const pb::Descriptor* const type = [] {
    pb::FileDescriptorProto file;
    VelmarkResponse::descriptor()->file()->CopyTo(&file);
    file.set_syntax("proto2");
    for (auto& message : *file.mutable_message_type()) {
      for (auto& field : *message.mutable_field()) {
        // A proto2 enum field would move numbers its enum lacks into unknown fields; as int32
        // every number stays in the field.
        if (field.type() == pb::FieldDescriptorProto::TYPE_ENUM) {
          field.set_type(pb::FieldDescriptorProto::TYPE_INT32);
          field.clear_type_name();
        }
      }
    }
    // Static so that the pool, which owns the returned descriptor, outlives it.
    static pb::DescriptorPool pool;
    return pool.BuildFile(file)->FindMessageTypeByName("VelmarkResponse");
  }();
  return *type;
}

// Walks every present field through reflection, replaces each singular or repeated string with its
// repaired form and recurses into message fields; bytes fields and unknown fields are left as they
// are.
void RepairText(pb::Message& message) {
  const pb::Reflection& reflection = *message.GetReflection();
  std::vector<const pb::FieldDescriptor*> fields;
  reflection.ListFields(message, &fields);
  for (const pb::FieldDescriptor* field : fields) {
    const int count = field->is_repeated() ? reflection.FieldSize(message, field) : 1;
    for (int i = 0; i < count; ++i) {
      if (field->type() == pb::FieldDescriptor::TYPE_STRING) {
        const std::string text =
            field->is_repeated() ? reflection.GetRepeatedString(message, field, i)
                                 : reflection.GetString(message, field);
        const std::string repaired = zrv::text::ReplaceIllFormedUtf8(text);
        if (field->is_repeated()) {
          reflection.SetRepeatedString(&message, field, i, repaired);
        } else {
          reflection.SetString(&message, field, repaired);
        }
      } else if (field->type() == pb::FieldDescriptor::TYPE_MESSAGE) {
        RepairText(field->is_repeated() ? *reflection.MutableRepeatedMessage(&message, field, i)
                                        : *reflection.MutableMessage(&message, field));
      }
    }
  }
}

// Each round parses the same bytes both ways; the expected message is the proto2 parse with its
// text repaired, carried into the generated type by reserializing it.
TEST(TolerantParseDifferential, AgreesWithTheGeneratedParserOnDamagedPayloads) {
  pb::LogSilencer quiet;
  pb::DynamicMessageFactory factory;
  const pb::Message& loose_prototype = *factory.GetPrototype(&WithoutTextCheck());
  Random random;
  for (int round = 0; round < 20000; ++round) {
    const std::string wire = random.Payload();
    const std::vector<std::string_view> segments = random.Segments(wire);
    VelmarkResponse tolerant;
    const bool accepted = zrv::protocol::ParseTolerant(segments, tolerant);

    std::unique_ptr<pb::Message> loose(loose_prototype.New());
    VelmarkResponse expected;
    const bool valid = loose->ParseFromString(wire);
    if (valid) {
      RepairText(*loose);
      // Reserializing also carries the unknown fields, so the expected message keeps them too.
      ASSERT_TRUE(expected.ParseFromString(loose->SerializeAsString()));
    }
    ASSERT_EQ(accepted, valid) << zrv::testing::Hex(wire);
    // On a refusal expected stays empty, so ParseTolerant must also leave tolerant empty when it
    // refuses; the hex dump lets a failing round be replayed.
    ASSERT_EQ(tolerant.SerializeAsString(), expected.SerializeAsString())
        << zrv::testing::Hex(wire);
  }
}

}  // namespace
