/*
 * Implements protobuf's zero-copy input stream over a span of string_view segments. Next hands out
 * the unread rest of the current segment in place, BackUp returns part of that chunk, and Skip
 * moves forward across segments. segment_ and offset_ mark the read position that all three share,
 * and byte_count_ follows it.
 */
#include "protocol/segment_input_stream.h"

#include <algorithm>
#include <limits>

namespace zrv::protocol {

namespace {
// Next reports sizes as int, so a longer segment is handed out in several chunks.
constexpr std::size_t kLargestChunk = std::numeric_limits<int>::max();
}  // namespace

SegmentInputStream::SegmentInputStream(std::span<const std::string_view> segments)
    : segments_(segments) {}

void SegmentInputStream::SettleOnUnreadData() {
  // Once all data is read, segment_ equals the segment count, which Next and Skip test for.
  while (segment_ < segments_.size() && offset_ == segments_[segment_].size()) {
    ++segment_;
    offset_ = 0;
  }
}

bool SegmentInputStream::Next(const void** data, int* size) {
  SettleOnUnreadData();
  if (segment_ == segments_.size()) {
    last_size_ = 0;
    return false;
  }
  const std::string_view segment = segments_[segment_];
  const std::size_t chunk = std::min(segment.size() - offset_, kLargestChunk);
  *data = segment.data() + offset_;
  *size = static_cast<int>(chunk);
  offset_ += chunk;
  last_size_ = chunk;
  byte_count_ += static_cast<int64_t>(chunk);
  return true;
}

void SegmentInputStream::BackUp(int count) {
  // The contract allows backing up only into the chunk that Next just gave,
  // which always lies within the current segment.
  const auto amount = std::min(static_cast<std::size_t>(std::max(count, 0)), last_size_);
  offset_ -= amount;
  last_size_ -= amount;
  byte_count_ -= static_cast<int64_t>(amount);
}

bool SegmentInputStream::Skip(int count) {
  // After a Skip no chunk is outstanding, so BackUp does nothing until Next runs again.
  last_size_ = 0;
  auto remaining = static_cast<std::size_t>(std::max(count, 0));
  while (remaining > 0) {
    SettleOnUnreadData();
    // Running out of data fails the skip, leaving the stream at the end with the skipped bytes
    // counted.
    if (segment_ == segments_.size()) return false;
    const std::size_t step = std::min(remaining, segments_[segment_].size() - offset_);
    offset_ += step;
    remaining -= step;
    byte_count_ += static_cast<int64_t>(step);
  }
  return true;
}

int64_t SegmentInputStream::ByteCount() const { return byte_count_; }

}  // namespace zrv::protocol
