// A protobuf input stream over a payload that arrives in several pieces.
//
// The stream hands out the segments in place, one after the other, without
// copying or joining them; empty segments are passed over. The segments must
// outlive the stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include <google/protobuf/io/zero_copy_stream.h>

namespace zrv::protocol {

class SegmentInputStream final : public google::protobuf::io::ZeroCopyInputStream {
 public:
  explicit SegmentInputStream(std::span<const std::string_view> segments);

  bool Next(const void** data, int* size) override;
  void BackUp(int count) override;
  bool Skip(int count) override;
  int64_t ByteCount() const override;

 private:
  // Moves past the current segment when it is used up, and past empty ones.
  void SettleOnUnreadData();

  std::span<const std::string_view> segments_;
  std::size_t segment_ = 0;   // index of the segment being read
  std::size_t offset_ = 0;    // bytes of that segment already handed out
  std::size_t last_size_ = 0; // size of the last chunk, the limit for BackUp
  int64_t byte_count_ = 0;
};

}  // namespace zrv::protocol
