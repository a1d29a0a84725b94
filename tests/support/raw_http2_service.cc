/*
 * Starts the raw HTTP/2 server as a child process with the whole canned response given on its
 * command line, and reads its port from the start-up output. GrpcFrame builds the message framing
 * that tests put in the response data.
 */
#include "support/raw_http2_service.h"

#include <stdexcept>
#include <vector>

#include "platform/text/base64.h"

namespace zrv::testing {
namespace {

// The data goes as base64 so any bytes fit in one argument. Each header or trailer entry becomes
// three arguments (flag, key, value) in the given order.
std::vector<std::string> Command(const RawResponse& response) {
  std::vector<std::string> argv = {ZRV_PYTHON, ZRV_RAW_H2_SERVICE,
                                   "--data", text::EncodeBase64(response.data),
                                   "--status", std::to_string(response.status)};
  if (response.close_connection) argv.push_back("--close");
  if (!response.send_trailers) argv.push_back("--no-trailers");
  for (const transport::MetadataEntry& entry : response.headers) {
    argv.insert(argv.end(), {"--header", entry.key, entry.value});
  }
  for (const transport::MetadataEntry& entry : response.trailers) {
    argv.insert(argv.end(), {"--trailer", entry.key, entry.value});
  }
  return argv;
}

}  // namespace

std::string GrpcFrame(std::string_view message) {
  const size_t size = message.size();
  // A zero compression flag, then the length in four big-endian bytes: a 300-byte message starts
  // 00 00 00 01 2C.
  std::string frame = {'\0', static_cast<char>(size >> 24), static_cast<char>(size >> 16),
                       static_cast<char>(size >> 8), static_cast<char>(size)};
  return frame.append(message);
}

// server_ is declared before port_, so the server is started before its port is read.
RawHttp2Service::RawHttp2Service(const RawResponse& response)
    : server_(Command(response)), port_(server_.Number("port")) {
  if (port_ == 0) throw std::runtime_error("the raw HTTP/2 service named no port");
}

std::string RawHttp2Service::HttpAddress() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

}  // namespace zrv::testing
