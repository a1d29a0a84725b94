#include "transport/runtime.h"

#include <grpc/grpc.h>
#include <grpc/support/log.h>

namespace zrv::transport {
namespace {

// The library's own log lines would land on the user's standard error beside
// the failure report; a failed call already carries its status and detail.
void DropLogLine(gpr_log_func_args* /*line*/) {}

}  // namespace

Runtime::Runtime() {
  gpr_set_log_function(DropLogLine);
  grpc_init();
}

Runtime::~Runtime() { grpc_shutdown(); }

}  // namespace zrv::transport
