// One unary call in flight on a Channel (see channel.h).
//
// The call starts when the channel creates it and proceeds in the background.
// ResponseHeaders() and Finish() block until the headers or the end of the
// call have arrived; nothing here has a deadline. A handle is used from one
// thread at a time. Destroying it before the call ended cancels the call.
//
// Headers and trailers come as the server sent them, in arrival order, with
// the protocol's own headers left out and "-bin" values decoded to bytes.
#pragma once

#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "transport/metadata.h"
#include "transport/rpc_exception.h"
#include "transport/slice.h"

typedef struct grpc_channel grpc_channel;

namespace zrv::transport {

class CallNotCompletedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class UnaryCall {
 public:
  ~UnaryCall();
  UnaryCall(UnaryCall&&) noexcept;
  UnaryCall& operator=(UnaryCall&&) noexcept;

  // Waits for the response headers. Empty when the call ended without any
  // (a failure before the server answered, or a trailers-only response).
  const Metadata& ResponseHeaders();

  // Waits for the end of the call. Throws RpcException when the final status
  // is not OK (its number as the server sent it, also one outside gRPC's
  // table), when an OK call brought no response message, and with Internal
  // when the server sent more than one. Otherwise returns the response
  // payload as the transport received it: its segments in order, read in
  // place, valid as long as this handle.
  std::span<const std::string_view> Finish();

  // Whether Finish() has seen the call end, successfully or not.
  bool completed() const;

  // The trailers; throws CallNotCompletedError before Finish() has seen the
  // call end.
  const Metadata& Trailers() const;

 private:
  friend class Channel;
  UnaryCall(grpc_channel* channel, std::string_view method, Slice request);

  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zrv::transport
