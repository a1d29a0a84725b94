#include "protocol/tolerant_parse.h"

#include <string>

#include <google/protobuf/stubs/logging.h>

#include "protocol/segment_input_stream.h"
#include "protocol/string_field_repair.h"

namespace zrv::protocol {

bool ParseTolerant(std::span<const std::string_view> segments,
                   google::protobuf::Message& message) {
  // The generated parser logs an error for each string that it refuses as
  // ill-formed UTF-8; here that is an expected case, repaired below.
  google::protobuf::LogSilencer quiet;

  SegmentInputStream stream(segments);
  if (message.ParseFromZeroCopyStream(&stream)) return true;

  // The rare road: the generated parser refused the payload. Join it, repair
  // the strings, and parse again; any other malformation stays a failure.
  std::string wire;
  for (std::string_view segment : segments) wire.append(segment);
  std::string repaired;
  if (RepairStringFields(wire, *message.GetDescriptor(), repaired) == StringRepair::kRepaired &&
      message.ParseFromString(repaired)) {
    return true;
  }
  message.Clear();
  return false;
}

}  // namespace zrv::protocol
