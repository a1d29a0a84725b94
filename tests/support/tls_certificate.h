// A self-signed TLS certificate for "localhost" and 127.0.0.1, made with the
// openssl command-line tool into a temporary directory that lives as long as
// the object. The certificate is its own root: trust it by pointing
// GRPC_DEFAULT_SSL_ROOTS_FILE_PATH at certificate_path().
#pragma once

#include <filesystem>

#include "support/temp_dir.h"

namespace zrv::testing {

class TlsCertificate {
 public:
  TlsCertificate();

  std::filesystem::path certificate_path() const { return dir_.path() / "cert.pem"; }
  std::filesystem::path key_path() const { return dir_.path() / "key.pem"; }

 private:
  TempDir dir_;
};

}  // namespace zrv::testing
