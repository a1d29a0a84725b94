// An owned gRPC slice: one contiguous, reference-counted byte buffer that the
// transport can send without copying. Move-only; releases its reference when
// destroyed.
#pragma once

#include <cstddef>
#include <cstdint>

#include <grpc/slice.h>

namespace zrv::transport {

class Slice {
 public:
  // An uninitialised buffer of `size` bytes, to be filled through data().
  static Slice Allocate(size_t size);

  Slice() : slice_(grpc_empty_slice()) {}
  ~Slice() { grpc_slice_unref(slice_); }
  Slice(Slice&& other) noexcept : slice_(other.slice_) { other.slice_ = grpc_empty_slice(); }
  Slice& operator=(Slice&& other) noexcept;
  Slice(const Slice&) = delete;
  Slice& operator=(const Slice&) = delete;

  uint8_t* data() { return GRPC_SLICE_START_PTR(slice_); }
  size_t size() const { return GRPC_SLICE_LENGTH(slice_); }

  // Hands the reference to the caller; this object is left empty.
  grpc_slice Release();

 private:
  explicit Slice(grpc_slice slice) : slice_(slice) {}
  grpc_slice slice_;
};

}  // namespace zrv::transport
