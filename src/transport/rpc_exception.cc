/*
 * Names status codes and builds the RpcException message. StatusCodeName indexes kNames by the
 * code's number, and the constructor formats code and detail into the runtime_error text while
 * keeping both as fields.
 */
#include "transport/rpc_exception.h"

#include <array>
#include <string_view>

namespace zrv::transport {
namespace {

// Indexed by wire number, so the order must follow StatusCode; for example, kNames[14] is
// "Unavailable".
constexpr std::array<std::string_view, 17> kNames = {
    "OK",          "Cancelled",        "Unknown",           "InvalidArgument",
    "DeadlineExceeded", "NotFound",    "AlreadyExists",     "PermissionDenied",
    "ResourceExhausted", "FailedPrecondition", "Aborted",   "OutOfRange",
    "Unimplemented", "Internal",       "Unavailable",       "DataLoss",
    "Unauthenticated",
};

std::string StatusText(StatusCode code, const std::string& detail) {
  // The detail is inserted as it is; quotes inside it are not escaped.
  return "Status(StatusCode=\"" + StatusCodeName(code) + "\", Detail=\"" + detail + "\")";
}

}  // namespace

std::string StatusCodeName(StatusCode code) {
  const int number = static_cast<int>(code);
  // Negative numbers and numbers from 17 up fall back to decimal, so 42 gives "42".
  if (number >= 0 && static_cast<size_t>(number) < kNames.size()) {
    return std::string(kNames[static_cast<size_t>(number)]);
  }
  return std::to_string(number);
}

RpcException::RpcException(StatusCode code, std::string detail)
    : std::runtime_error(StatusText(code, detail)), code_(code), detail_(std::move(detail)) {}

}  // namespace zrv::transport
