// The entry point: builds the command tree around the three handlers and
// hands the process arguments to the command-line layer, whose result is the
// exit code.
#include <string>
#include <vector>

#include <google/protobuf/stubs/logging.h>

#include "cli/command_tree.h"
#include "cli/commands.h"
#include "platform/cmdline/invocation.h"
#include "version.h"

int main(int argc, char** argv) {
  // Standard error carries zrv's own lines only: protobuf's log lines are
  // dropped for the whole run (gRPC's while its runtime is up).
  google::protobuf::SetLogHandler(nullptr);
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const zrv::cli::CommandHandlers handlers{
      zrv::cli::LiveDetectionAsync, zrv::cli::VelmarkAsync,
      zrv::cli::HealthCheckAsync};
  const auto root = zrv::cli::BuildCommandTree(
      zrv::cli::RootCommandName(argc > 0 ? argv[0] : ""), handlers);
  return zrv::cmdline::Invoke(*root, args, zrv::cli::kVersionText);
}
