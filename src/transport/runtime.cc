#include "transport/runtime.h"

#include <grpc/grpc.h>

namespace zrv::transport {

Runtime::Runtime() { grpc_init(); }

Runtime::~Runtime() { grpc_shutdown(); }

}  // namespace zrv::transport
