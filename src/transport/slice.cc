/*
 * Moves a slice's one reference between owners; moved-from and released objects hold the empty
 * slice.
 */
#include "transport/slice.h"

#include <utility>

namespace zrv::transport {

Slice Slice::Allocate(size_t size) { return Slice(grpc_slice_malloc(size)); }

Slice& Slice::operator=(Slice&& other) noexcept {
  // A self-move would otherwise drop the only reference and then keep the dead slice.
  if (this != &other) {
    grpc_slice_unref(slice_);
    slice_ = std::exchange(other.slice_, grpc_empty_slice());
  }
  return *this;
}

grpc_slice Slice::Release() { return std::exchange(slice_, grpc_empty_slice()); }

}  // namespace zrv::transport
