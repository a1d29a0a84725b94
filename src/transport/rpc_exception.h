// The failure of a call that ended with a status other than OK.
//
// what() is the status text, e.g.
//   Status(StatusCode="Unavailable", Detail="failed to connect to all addresses")
// with the code's PascalCase name (a number outside the table as its decimal
// value) and the detail as the call reported it.
#pragma once

#include <stdexcept>
#include <string>

namespace zrv::transport {

// gRPC's status codes, with their wire numbers. The type holds any int, so a
// number that a server sends outside this table is kept as it is.
enum class StatusCode : int {
  kOk = 0,
  kCancelled = 1,
  kUnknown = 2,
  kInvalidArgument = 3,
  kDeadlineExceeded = 4,
  kNotFound = 5,
  kAlreadyExists = 6,
  kPermissionDenied = 7,
  kResourceExhausted = 8,
  kFailedPrecondition = 9,
  kAborted = 10,
  kOutOfRange = 11,
  kUnimplemented = 12,
  kInternal = 13,
  kUnavailable = 14,
  kDataLoss = 15,
  kUnauthenticated = 16,
};

// "OK", "Cancelled", ..., "Unauthenticated"; any other number in decimal.
std::string StatusCodeName(StatusCode code);

class RpcException : public std::runtime_error {
 public:
  RpcException(StatusCode code, std::string detail);

  StatusCode status_code() const { return code_; }
  const std::string& detail() const { return detail_; }

 private:
  StatusCode code_;
  std::string detail_;
};

}  // namespace zrv::transport
