// The command line as the user sees it: help, version, suggestions and parse
// errors, with their streams and exit codes. Standard output is a pipe here,
// so help is never wrapped.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/temp_dir.h"
#include "version.h"

namespace {

// Printed on standard output both for --help, which exits 0, and ahead of root-level errors such
// as a missing command, which exit 1.
const std::string kRootHelp =
    "Description:\n"
    "  ZRV 3 command-line interface.\n"
    "\n"
    "Usage:\n"
    "  zrv [command] [options]\n"
    "\n"
    "Options:\n"
    "  --version       Show version information\n"
    "  -?, -h, --help  Show help and usage information\n"
    "\n"
    "Commands:\n"
    "  livedetect <files>  Call into the LivenessDetection API, requires one "
    "(passive live detection) or two (active live detection) live images.\n"
    "  velmark <files>     Call into the Velmark API, requires one or two live "
    "images and one photo.\n"
    "  healthcheck         Call into the gRPC health check API.\n"
    "\n";

// Option descriptions start in one column, two blanks past the widest option, the verbosity one.
// The same text follows every livedetect error, such as a bad verbosity or a missing option.
const std::string kLiveDetectHelp =
    "Description:\n"
    "  Call into the LivenessDetection API, requires one (passive live "
    "detection) or two (active live detection) live images.\n"
    "\n"
    "Usage:\n"
    "  zrv livedetect [<files>...] [options]\n"
    "\n"
    "Arguments:\n"
    "  <files>  List of image files to process.\n"
    "\n"
    "Options:\n"
    "  --host <host> (REQUIRED)                                    URL of the "
    "ZRV to call.\n"
    "  --clientid <clientid> (REQUIRED)                            Your ZRV "
    "Client Identifier (needed for JWT Bearer authentication).\n"
    "  --key <key> (REQUIRED)                                      Your base64 "
    "encoded signing key (needed for JWT Bearer authentication).\n"
    "  --challenge <challenge>                                     Optional "
    "head motion direction for the challenge response liveness detection mode "
    "(right, left, up, down). Requires two live images.\n"
    "  -v, --verbosity <Detailed|Diagnostic|Minimal|Normal|Quiet>  The output "
    "verbosity mode. [default: Normal]\n"
    "  -?, -h, --help                                              Show help "
    "and usage information\n"
    "\n";

// Velmark's options are livedetect's, with the required --photo and the --disablelive flag added
// between --key and --challenge. The cases below show --disablelive taking "true" as its value,
// while "maybe" draws no message of its own.
const std::string kVelmarkHelp =
    "Description:\n"
    "  Call into the Velmark API, requires one or two live images and one "
    "photo.\n"
    "\n"
    "Usage:\n"
    "  zrv velmark [<files>...] [options]\n"
    "\n"
    "Arguments:\n"
    "  <files>  List of image files to process.\n"
    "\n"
    "Options:\n"
    "  --host <host> (REQUIRED)                                    URL of the "
    "ZRV to call.\n"
    "  --clientid <clientid> (REQUIRED)                            Your ZRV "
    "Client Identifier (needed for JWT Bearer authentication).\n"
    "  --key <key> (REQUIRED)                                      Your base64 "
    "encoded signing key (needed for JWT Bearer authentication).\n"
    "  --photo <photo> (REQUIRED)                                  ID photo "
    "input file.\n"
    "  --disablelive                                               Disable "
    "liveness detection with Velmark API.\n"
    "  --challenge <challenge>                                     Optional "
    "head motion direction for the challenge response liveness detection mode "
    "(right, left, up, down). Requires two live images.\n"
    "  -v, --verbosity <Detailed|Diagnostic|Minimal|Normal|Quiet>  The output "
    "verbosity mode. [default: Normal]\n"
    "  -?, -h, --help                                              Show help "
    "and usage information\n"
    "\n";

// Healthcheck takes no files and no credentials, only --host and the verbosity, so its
// missing-option report names --host alone.
const std::string kHealthCheckHelp =
    "Description:\n"
    "  Call into the gRPC health check API.\n"
    "\n"
    "Usage:\n"
    "  zrv healthcheck [options]\n"
    "\n"
    "Options:\n"
    "  --host <host> (REQUIRED)                                    URL of the "
    "ZRV to call.\n"
    "  -v, --verbosity <Detailed|Diagnostic|Minimal|Normal|Quiet>  The output "
    "verbosity mode. [default: Normal]\n"
    "  -?, -h, --help                                              Show help "
    "and usage information\n"
    "\n";

// The standard error of a parse-error report: the messages, then a blank line.
std::string Errors(const std::vector<std::string>& messages) {
  // For example, Errors({"a", "b"}) gives "a\nb\n\n", and Errors({}) gives a lone newline.
  std::string err;
  for (const std::string& message : messages) err += message + "\n";
  return err + "\n";
}

// These lines are kept without the closing blank line so that other messages can follow them; a
// case that ends with them appends "\n" itself.
const std::string kLiveDetectRequired =
    "Option '--host' is required.\n"
    "Option '--clientid' is required.\n"
    "Option '--key' is required.\n";
// Velmark's missing options are livedetect's three, followed by --photo, in that order.
const std::string kVelmarkRequired =
    kLiveDetectRequired + "Option '--photo' is required.\n";
// Values for the three required livedetect options, so that cases built on them report only the
// argument under test.
const std::string kLiveDetectCredentials[] = {"--host", "h", "--clientid", "c",
                                              "--key", "k"};

// Builds "livedetect", then the credential pairs, then `more`; LiveDetect({"-v", "loud"}) gives
// nine arguments.
std::vector<std::string> LiveDetect(std::vector<std::string> more) {
  std::vector<std::string> args = {"livedetect"};
  args.insert(args.end(), std::begin(kLiveDetectCredentials),
              std::end(kLiveDetectCredentials));
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The message for a verbosity value that does not parse, quoting the value exactly as given. The
// cases use it for a word, values joined by = or :, a number past 32 bits, a leading blank and a
// comma list.
std::string VerbosityError(const std::string& value) {
  return "Cannot parse argument '" + value +
         "' for option '--verbosity' as expected type 'Verbosity'.";
}

// One command line and everything it must produce. The name doubles as the test name, and each
// stream is compared whole.
struct Case {
  std::string name;
  std::vector<std::string> args;
  int exit_code;
  std::string out;
  std::string err;
};

// Lets gtest print a failing parameter as its case name instead of a dump of its fields.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Parameterised over Case, with one test for each command line.
class CommandLine : public ::testing::TestWithParam<Case> {};

// Runs the binary with exactly these arguments, checks both streams in full, then checks the exit
// code.
TEST_P(CommandLine, WritesExactlyThis) {
  const Case& c = GetParam();
  const auto result = zrv::testing::RunZrv(c.args);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, c.err);
  EXPECT_EQ(result.exit_code, c.exit_code);
}

// --version alone prints this line and nothing else, and exits 0.
const std::string kVersionLine = std::string(zrv::cli::kVersionText) + "\n";

// Help and version exit 0 with an empty standard error. Every other case exits 1, printing help on
// standard output after any suggestions, and its messages on standard error. Help, before or after
// the command, skips every value check, while --version with any other argument fails. ErrorOrder
// pins the order of messages: missing required options, bad values, repeated options, missing
// option arguments, then unparsable files, whatever their place on the line. Case names become
// test names, so each must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Zrv, CommandLine,
    ::testing::Values(
        Case{"NoArguments", {}, 1, kRootHelp,
             Errors({"Required command was not provided."})},
        Case{"LiveDetectAlone", {"livedetect"}, 1, kLiveDetectHelp,
             kLiveDetectRequired + "\n"},
        Case{"VelmarkAlone", {"velmark"}, 1, kVelmarkHelp,
             kVelmarkRequired + "\n"},
        Case{"HealthCheckAlone", {"healthcheck"}, 1, kHealthCheckHelp,
             Errors({"Option '--host' is required."})},
        Case{"RootHelp", {"--help"}, 0, kRootHelp, ""},
        Case{"LiveDetectHelp", {"livedetect", "-h"}, 0, kLiveDetectHelp, ""},
        Case{"VelmarkHelp", {"velmark", "/?"}, 0, kVelmarkHelp, ""},
        Case{"HealthCheckHelp", {"healthcheck", "-?"}, 0, kHealthCheckHelp,
             ""},
        Case{"HelpBeforeCommand", {"/h", "healthcheck"}, 0, kHealthCheckHelp,
             ""},
        Case{"HelpSkipsValueChecks",
             {"healthcheck", "-v", "loud", "--host", "a", "--host", "b", "-h"},
             0, kHealthCheckHelp, ""},
        Case{"Version", {"--version"}, 0, kVersionLine, ""},
        Case{"VersionWithCommand", {"--version", "healthcheck"}, 1,
             kHealthCheckHelp,
             Errors({"Option '--host' is required.",
                     "--version option cannot be combined with other "
                     "arguments."})},
        Case{"VersionWithHelp", {"--version", "--help"}, 1, kRootHelp,
             Errors({"--version option cannot be combined with other "
                     "arguments."})},
        Case{"VersionOnlyOnRoot", {"healthcheck", "--host", "h", "--version"},
             1, kHealthCheckHelp,
             Errors({"Unrecognized command or argument '--version'."})},
        Case{"VerbosityWord", LiveDetect({"-v", "loud"}), 1, kLiveDetectHelp,
             Errors({VerbosityError("loud")})},
        Case{"VerbosityJoinedByEquals", LiveDetect({"--verbosity=x"}), 1,
             kLiveDetectHelp, Errors({VerbosityError("x")})},
        Case{"VerbosityJoinedByColon", LiveDetect({"--verbosity:x"}), 1,
             kLiveDetectHelp, Errors({VerbosityError("x")})},
        Case{"VerbosityBeyond32Bits", LiveDetect({"-v", "2147483648"}), 1,
             kLiveDetectHelp, Errors({VerbosityError("2147483648")})},
        Case{"VerbosityWithBlanks", LiveDetect({"-v", " 3"}), 1,
             kLiveDetectHelp, Errors({VerbosityError(" 3")})},
        Case{"VerbosityList", LiveDetect({"-v", "Quiet,Minimal"}), 1,
             kLiveDetectHelp, Errors({VerbosityError("Quiet,Minimal")})},
        Case{"DisableLiveTakesTrue", {"velmark", "--disablelive", "true"}, 1,
             kVelmarkHelp, kVelmarkRequired + "\n"},
        Case{"DisableLiveLeavesMaybe", {"velmark", "--disablelive", "maybe"},
             1, kVelmarkHelp, kVelmarkRequired + "\n"},
        Case{"DisableLiveTwice",
             {"velmark", "--disablelive", "true", "--disablelive", "FALSE"}, 1,
             kVelmarkHelp,
             kVelmarkRequired +
                 Errors({"Option '--disablelive' expects a single argument "
                         "but 2 were provided."})},
        Case{"HostTwice", {"healthcheck", "--host", "a", "--host", "b"}, 1,
             kHealthCheckHelp,
             Errors({"Option '--host' expects a single argument but 2 were "
                     "provided."})},
        Case{"HostLast", {"healthcheck", "--host"}, 1, kHealthCheckHelp,
             Errors({"Required argument missing for option: '--host'."})},
        Case{"StrayWord", {"healthcheck", "--host", "h", "stray"}, 1,
             kHealthCheckHelp,
             Errors({"Unrecognized command or argument 'stray'."})},
        Case{"OptionAfterDoubleDash", {"healthcheck", "--", "--host", "h"}, 1,
             "'--host' was not matched. Did you mean one of the following?\n"
             "--host\n"
             "'h' was not matched. Did you mean one of the following?\n"
             "-v\n" +
                 kHealthCheckHelp,
             Errors({"Option '--host' is required.",
                     "Unrecognized command or argument '--host'.",
                     "Unrecognized command or argument 'h'."})},
        Case{"MistypedOption", {"healthcheck", "--hots", "--host", "h"}, 1,
             "'--hots' was not matched. Did you mean one of the following?\n"
             "--host\n" +
                 kHealthCheckHelp,
             Errors({"Unrecognized command or argument '--hots'."})},
        Case{"MistypedCommand", {"livedetct"}, 1,
             "'livedetct' was not matched. Did you mean one of the "
             "following?\nlivedetect\n" +
                 kRootHelp,
             Errors({"Required command was not provided.",
                     "Unrecognized command or argument 'livedetct'."})},
        Case{"MistypedCommandWithAccents", {"vélmárk"}, 1,
             "'vélmárk' was not matched. Did you mean one of the "
             "following?\nvelmark\n" +
                 kRootHelp,
             Errors({"Required command was not provided.",
                     "Unrecognized command or argument 'vélmárk'."})},
        Case{"MistypedOptionWithAccents",
             {"healthcheck", "--host", "h", "--höśt"}, 1,
             "'--höśt' was not matched. Did you mean one of the following?\n"
             "--host\n" +
                 kHealthCheckHelp,
             Errors({"Unrecognized command or argument '--höśt'."})},
        Case{"EmptyFilePath", LiveDetect({"a.jpg", ""}), 1, kLiveDetectHelp,
             Errors({"Cannot parse argument '' as expected type 'file'."})},
        Case{"EmptyPhoto", {"velmark", "--photo="}, 1, kVelmarkHelp,
             "Option '--host' is required.\n"
             "Option '--clientid' is required.\n"
             "Option '--key' is required.\n" +
                 Errors({"Cannot parse argument '' for option '--photo' as "
                         "expected type 'file'."})},
        Case{"ErrorOrder",
             {"livedetect", "x", "", "-v", "loud", "--host", "a", "--host",
              "b", "--clientid"},
             1, kLiveDetectHelp,
             Errors({"Option '--key' is required.",
                     VerbosityError("loud"),
                     "Option '--host' expects a single argument but 2 were "
                     "provided.",
                     "Required argument missing for option: '--clientid'.",
                     "Cannot parse argument '' as expected type 'file'."})}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// The root is named after the program as it was invoked: no directory, no
// extension, no blanks.
TEST(CommandLineRoot, IsNamedAfterTheInvokedProgram) {
  // A fresh temporary directory to hold the renamed link.
  const zrv::testing::TempDir directory;
  const std::filesystem::path program = directory.path() / "my zrv.exe";
  // A link named "my zrv.exe" to the built binary; the usage line should read myzrv, with the
  // blank and the extension gone.
  std::filesystem::create_symlink(ZRV_BINARY, program);

  // Runs through the link's own path rather than the usual binary path.
  const auto result =
      zrv::testing::RunProcess({program.string(), "healthcheck", "-h"});

  EXPECT_EQ(result.exit_code, 0);
  // Only the usage line is searched for here; the full help text is left to the parameterised
  // cases.
  EXPECT_NE(result.out.find("Usage:\n  myzrv healthcheck [options]\n"),
            std::string::npos)
      << result.out;
}

}  // namespace
