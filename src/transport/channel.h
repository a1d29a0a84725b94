// A gRPC client channel to one address, on gRPC's core API.
//
// Built from a parsed absolute URI: "http" and "https" go to the target
// "dns:///{host}:{port}" (the scheme's default port when the URI names none);
// a scheme that gRPC resolves itself ("dns", "ipv4", "ipv6", "unix",
// "unix-abstract") passes the URI on unchanged as the target; any other scheme
// throws UnsupportedSchemeError. Creating a channel sends nothing; it connects
// at its first call. Service configs are not looked up and calls are never
// retried; the receive limit is gRPC's default of 4 MiB.
//
// A transport::Runtime must exist for as long as the channel and its calls.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/uri/uri.h"
#include "transport/metadata.h"
#include "transport/slice.h"
#include "transport/unary_call.h"

typedef struct grpc_channel grpc_channel;

namespace zrv::transport {

class UnsupportedSchemeError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Appends request headers for one call; runs once per call, before its
// headers are sent, on whichever thread starts the call. At most four entries;
// a "-bin" entry's value is raw bytes. An exception fails that call with
// Unavailable.
using CallHeadersCallback = std::function<void(Metadata& headers)>;

struct ChannelOptions {
  bool tls = false;                  // TLS with the default trusted roots, else plaintext
  CallHeadersCallback call_headers;  // empty: the channel adds no headers
};

class Channel {
 public:
  Channel(const uri::Uri& address, ChannelOptions options);
  ~Channel();
  Channel(Channel&&) noexcept;
  Channel& operator=(Channel&&) noexcept;

  // The address's authority: host, and the port unless it is the default.
  const std::string& Target() const { return target_; }

  // Starts a call of `method` (its full path, "/package.Service/Method") with
  // `request` as the one already-encoded request message. No deadline.
  UnaryCall StartUnaryCall(std::string_view method, Slice request);

 private:
  struct Deleter {
    void operator()(grpc_channel* channel) const;
  };
  std::unique_ptr<grpc_channel, Deleter> channel_;
  std::string target_;
};

}  // namespace zrv::transport
