// The headers or trailers of a call: entries in the order they were sent or
// received, names in lower case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zrv::transport {

struct MetadataEntry {
  std::string key;
  std::string value;  // bytes, already decoded, when the key ends in "-bin"

  bool IsBinary() const {
    constexpr std::string_view kSuffix = "-bin";
    return key.size() >= kSuffix.size() &&
           std::string_view(key).substr(key.size() - kSuffix.size()) == kSuffix;
  }

  bool operator==(const MetadataEntry&) const = default;
};

using Metadata = std::vector<MetadataEntry>;

}  // namespace zrv::transport
