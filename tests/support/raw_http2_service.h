// A plaintext HTTP/2 server (tests/server/raw_h2_service.py) that answers
// every request with the same bytes, whether or not they make a valid gRPC
// response: headers, `data` as the DATA of the stream, then trailers with
// `status`, each with the entries given after the protocol's own. It stands in for a service that breaks the protocol.
#pragma once

#include <string>
#include <string_view>

#include "support/server_process.h"
#include "transport/metadata.h"

namespace zrv::testing {

struct RawResponse {
  std::string data;               // gRPC message frames, or any bytes
  int status = 0;                 // grpc-status of the trailers, any number
  bool close_connection = false;  // close the connection after the trailers
  bool send_trailers = true;      // false: no trailers, the stream stays open
  transport::Metadata headers{};  // text entries after the protocol's own, in order
  transport::Metadata trailers{}; // text entries after grpc-status, in order
};

// `message` framed as one gRPC message: no compression, 4-byte length.
std::string GrpcFrame(std::string_view message);

class RawHttp2Service {
 public:
  explicit RawHttp2Service(const RawResponse& response);

  std::string HttpAddress() const;  // "http://127.0.0.1:{port}"
  int port() const { return port_; }

 private:
  ServerProcess server_;
  int port_ = 0;
};

}  // namespace zrv::testing
