/*
 * Assembles the zrv command tree from shared option objects. Each option or argument is created
 * once and added to every subcommand that takes it. Each subcommand's handler is then bound to an
 * ordered list of those symbols, which follows the parameter order of the matching CommandHandlers
 * member. The root is named by the caller, usually from RootCommandName, and holds livedetect,
 * velmark and healthcheck.
 */
#include "cli/command_tree.h"

#include "cli/verbosity_value.h"
#include "platform/cmdline/handler_binding.h"

namespace zrv::cli {
namespace {

using cmdline::Argument;
using cmdline::BindHandler;
using cmdline::Command;
using cmdline::Option;

constexpr size_t kMaxFiles = 100000;

// Wraps a single-alias option and marks it required; --host, --clientid, --key and --photo go
// through it, while --disablelive, --challenge and --verbosity stay optional.
std::shared_ptr<Option> RequiredOption(const std::string& name,
                                       const std::string& description,
                                       cmdline::ValueType type) {
  auto option = std::make_shared<Option>(std::vector<std::string>{name},
                                         description, std::move(type));
  option->SetRequired(true);
  return option;
}

}  // namespace

std::string RootCommandName(std::string_view program_path) {
  // stem drops the directory and only the last extension, and the blanks are erased after that, so
  // "/opt/my tool.exe" gives "mytool".
  std::string name = std::filesystem::path(program_path).stem().string();
  std::erase(name, ' ');
  return name;
}

std::shared_ptr<Command> BuildCommandTree(const std::string& root_name,
                                          const CommandHandlers& handlers) {
  auto host = RequiredOption("--host", "URL of the ZRV to call.",
                             cmdline::TextType());
  auto client_id = RequiredOption(
      "--clientid",
      "Your ZRV Client Identifier (needed for JWT Bearer authentication).",
      cmdline::TextType());
  auto key = RequiredOption(
      "--key",
      "Your base64 encoded signing key (needed for JWT Bearer "
      "authentication).",
      cmdline::TextType());
  auto files = std::make_shared<Argument>(
      "files", "List of image files to process.", cmdline::FileType(),
      kMaxFiles);
  auto photo = RequiredOption("--photo", "ID photo input file.",
                              cmdline::FileType());
  auto disable_live = std::make_shared<Option>(
      std::vector<std::string>{"--disablelive"},
      "Disable liveness detection with Velmark API.", cmdline::BooleanType());
  auto challenge = std::make_shared<Option>(
      std::vector<std::string>{"--challenge"},
      "Optional head motion direction for the challenge response liveness "
      "detection mode (right, left, up, down). Requires two live images.",
      cmdline::TextType());
  auto verbosity = std::make_shared<Option>(
      std::vector<std::string>{"--verbosity", "-v"},
      "The output verbosity mode.", VerbosityType());
  // The default is a factory that yields a std::any holding kNormal, the same form VerbosityType's
  // converter produces, so a handler gets a Verbosity whether or not -v was given.
  verbosity->SetDefault([] { return std::any(Verbosity::kNormal); });

  auto live_detect = std::make_shared<Command>(
      "livedetect",
      "Call into the LivenessDetection API, requires one (passive live "
      "detection) or two (active live detection) live images.");
  // These option objects are shared by several subcommands, so changing one, such as its
  // description or required flag, changes it in every command that adds it.
  for (const auto& option : {host, client_id, key}) {
    live_detect->AddOption(option);
  }
  live_detect->AddArgument(files);
  live_detect->AddOption(challenge);
  live_detect->AddOption(verbosity);

  auto velmark = std::make_shared<Command>(
      "velmark",
      "Call into the Velmark API, requires one or two live images and one "
      "photo.");
  for (const auto& option : {host, client_id, key, photo}) {
    velmark->AddOption(option);
  }
  velmark->AddArgument(files);
  for (const auto& option : {disable_live, challenge, verbosity}) {
    velmark->AddOption(option);
  }

  // healthcheck takes only --host and --verbosity: its call carries no token, so it needs no
  // client id or key.
  auto health_check = std::make_shared<Command>(
      "healthcheck", "Call into the gRPC health check API.");
  health_check->AddOption(host);
  health_check->AddOption(verbosity);

  auto root =
      std::make_shared<Command>(root_name, "ZRV 3 command-line interface.");
  root->AddCommand(live_detect);
  root->AddCommand(velmark);
  root->AddCommand(health_check);

  // Each list keeps the parameter order of its CommandHandlers member, so reorder a list only
  // together with its signature. --challenge fills the `tag` parameter, and in velmark's list
  // --photo comes after --challenge, not beside the other required options.
  live_detect->SetHandler({host, client_id, key, files, challenge, verbosity},
                          BindHandler(handlers.live_detection));
  velmark->SetHandler({host, client_id, key, files, disable_live, challenge,
                       photo, verbosity},
                      BindHandler(handlers.velmark));
  health_check->SetHandler({host, verbosity},
                           BindHandler(handlers.health_check));
  return root;
}

}  // namespace zrv::cli
