// The stand-in gRPC service (tests/server/fake_service.py) run for tests.
//
// One server process listens on loopback in plaintext and, on a second port,
// with TLS (a self-signed certificate for "localhost" made at start). Tests say
// per method path what a call gets back, and read back every call the server
// received: method, request headers in arrival order, request bytes, TLS or
// not. Shared() starts one server for the whole test process; call Reset() in
// each test's set-up.
//
// TLS clients must trust CertificatePath(), e.g. through the environment
// variable GRPC_DEFAULT_SSL_ROOTS_FILE_PATH (see TrustEnvironment()).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/server_process.h"
#include "support/temp_dir.h"
#include "support/tls_certificate.h"
#include "transport/metadata.h"
#include "transport/rpc_exception.h"

namespace zrv::testing {

// What the server does with a call of one method.
struct FakeMethod {
  std::string response;  // the response message's bytes
  transport::StatusCode code = transport::StatusCode::kOk;  // not OK: fail with it
  std::string detail;                                       // the failure's detail
  transport::Metadata headers;   // response headers, sent in this order
  transport::Metadata trailers;  // trailers, sent in this order, also on failure
};

struct RecordedCall {
  std::string method;           // "/package.Service/Method"
  bool tls = false;             // arrived over TLS
  std::string request;          // the request message's bytes
  transport::Metadata headers;  // the request headers in arrival order

  // The value of the first request header named `key`.
  std::optional<std::string> Header(std::string_view key) const;
};

class FakeService {
 public:
  FakeService();
  ~FakeService();
  FakeService(const FakeService&) = delete;
  FakeService& operator=(const FakeService&) = delete;

  // The server of this test process, started at first use, stopped at exit.
  static FakeService& Shared();

  int port() const { return port_; }
  int tls_port() const { return tls_port_; }
  std::string HttpAddress() const;   // "http://127.0.0.1:{port}"
  std::string HttpsAddress() const;  // "https://localhost:{tls port}"
  std::string CertificatePath() const;

  // {"GRPC_DEFAULT_SSL_ROOTS_FILE_PATH": CertificatePath()}, for the
  // environment of a child process that talks TLS to this server.
  std::map<std::string, std::string> TrustEnvironment() const;

  // Forgets all methods, health statuses and recorded calls.
  void Reset();

  // Serves `path` as `behaviour` from the next call on.
  void SetMethod(const std::string& path, const FakeMethod& behaviour);

  // The status number that Health/Check answers for `service`; names without
  // one get NOT_FOUND.
  void SetHealth(const std::string& service, int status);

  // The calls received since the last Reset(), in order.
  std::vector<RecordedCall> Calls() const;

 private:
  void WriteConfig() const;

  TempDir dir_;
  TlsCertificate certificate_;
  std::optional<ServerProcess> server_;
  int port_ = 0;
  int tls_port_ = 0;
  std::map<std::string, FakeMethod> methods_;
  std::map<std::string, int> health_;
};

}  // namespace zrv::testing
