// Keeps gRPC's core library initialised for the lifetime of the object.
//
// Only commands that talk to a service create one, so help, version and parse
// errors start none of gRPC's threads. gRPC's own log output is dropped, so
// that standard error holds only what zrv writes. Channels and calls must be
// destroyed before the runtime that they were made under.
#pragma once

namespace zrv::transport {

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
};

}  // namespace zrv::transport
