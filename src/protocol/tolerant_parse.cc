#include "protocol/tolerant_parse.h"

#include <string>

namespace zrv::protocol {

// Placeholder until the segment stream and the UTF-8 repair land: joins the
// segments and uses the generated parser.
bool ParseTolerant(std::span<const std::string_view> segments,
                   google::protobuf::Message& message) {
  std::string joined;
  for (std::string_view segment : segments) joined.append(segment);
  return message.ParseFromString(joined);
}

}  // namespace zrv::protocol
