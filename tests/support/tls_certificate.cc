/*
 * Makes a self-signed P-256 certificate, valid for two days and with an unencrypted key, inside
 * the object's temporary directory. Standard error is merged into output so that openssl's message
 * reaches the exception.
 */
#include "support/tls_certificate.h"

#include <stdexcept>

#include "support/process.h"

namespace zrv::testing {

TlsCertificate::TlsCertificate() {
  ProcessOptions options;
  options.merge_streams = true;
  const ProcessResult result = RunProcess(
      {"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
       "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj", "/CN=localhost",
       "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1", "-keyout",
       key_path().string(), "-out", certificate_path().string()},
      options);
  if (result.exit_code != 0) {
    throw std::runtime_error("openssl could not make a test certificate: " + result.out);
  }
}

}  // namespace zrv::testing
