// Every command against a server that breaks the gRPC protocol: each run
// ends, and a broken response is a failure with exit code 1.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/face_command_fixture.h"
#include "support/raw_http2_service.h"

namespace zrv::testing {
namespace {

constexpr std::chrono::seconds kPatience{20};

const std::string kSecondMessageReport =
    "Unhandled exception: zrv::transport::RpcException: Status(StatusCode=\"Internal\", "
    "Detail=\"The server sent more than one response message for a unary call.\")\n";

enum class Command { kLiveDetect, kVelmark, kHealthCheck };

const char* Name(Command command) {
  switch (command) {
    case Command::kLiveDetect:
      return "livedetect";
    case Command::kVelmark:
      return "velmark";
    case Command::kHealthCheck:
      return "healthcheck";
  }
  return "";
}

class BrokenServerTest : public FaceCommandTest {
 protected:
  std::vector<std::string> ArgsFor(Command command, const std::string& host) {
    switch (command) {
      case Command::kLiveDetect:
        return Args(FaceCommand::kLiveDetect, {WriteFile("a.img", "a")}, host,
                    WriteFile("photo.img", "p"));
      case Command::kVelmark:
        return Args(FaceCommand::kVelmark, {WriteFile("a.img", "a")}, host,
                    WriteFile("photo.img", "p"));
      case Command::kHealthCheck:
        return {"healthcheck", "--host", host};
    }
    return {};
  }

  // What a command prints before the response is in, and of an empty one.
  static std::string CallLine(Command command, int port) {
    const std::string target = " at 127.0.0.1:" + std::to_string(port) + "...\n";
    switch (command) {
      case Command::kLiveDetect:
        return "Calling LivenessDetection" + target;
      case Command::kVelmark:
        return "Calling Velmark" + target;
      case Command::kHealthCheck:
        return "";
    }
    return "";
  }
  static std::string EmptyVerdict(Command command, int port) {
    switch (command) {
      case Command::kLiveDetect:
        return "Server response: Succeeded\nLive: False (0.00)\n";
      case Command::kVelmark:
        return "Server response: Succeeded\nVerificationLevel: NotRecognized (0)\n"
               "Live: False (0.00)\n";
      case Command::kHealthCheck:
        return "ZRV gRPC liveness-check @ http://127.0.0.1:" + std::to_string(port) +
               ": Unknown\n";
    }
    return "";
  }
};

TEST_F(BrokenServerTest, EveryCallEndsAndABrokenResponseFails) {
  const std::string empty_message = GrpcFrame("");
  struct Case {
    std::string name;
    RawResponse response;
    int exit_code;
    bool verdict;     // the response was printed
    std::string err;  // standard error
  };
  const Case cases[] = {
      {"one message", {empty_message, 0, false}, 0, true, ""},
      {"two messages", {empty_message + empty_message, 0, false}, 1, false, kSecondMessageReport},
      {"two messages, then the connection closes",
       {empty_message + empty_message, 0, true}, 1, false, kSecondMessageReport},
      {"a second message and a failure status",
       {empty_message + empty_message, 14, false}, 1, false, kSecondMessageReport},
      {"a second message on a stream that stays open",
       {empty_message + empty_message, 0, false, false}, 1, false, kSecondMessageReport},
      // gRPC core drops a partial message frame at the end of the stream
      // without a word; the one whole message is the response.
      {"a stray byte after the message", {empty_message + std::string(1, '\0'), 0, false}, 0,
       true, ""},
      {"a stray byte, then the connection closes",
       {empty_message + std::string(1, '\0'), 0, true}, 0, true, ""},
      {"a status number outside gRPC's table", {empty_message, 99, false}, 1, false,
       "Unhandled exception: zrv::transport::RpcException: Status(StatusCode=\"99\", "
       "Detail=\"\")\n"},
  };
  for (const Case& test : cases) {
    const RawHttp2Service server(test.response);
    for (Command command : {Command::kLiveDetect, Command::kVelmark, Command::kHealthCheck}) {
      SCOPED_TRACE(test.name + ": " + Name(command));
      ProcessOptions options;
      options.timeout = kPatience;
      const ProcessResult result = RunZrv(ArgsFor(command, server.HttpAddress()), options);
      ASSERT_FALSE(result.timed_out) << "still running after " << kPatience.count() << " s";
      EXPECT_EQ(result.exit_code, test.exit_code);
      EXPECT_EQ(result.out, CallLine(command, server.port()) +
                                (test.verdict ? EmptyVerdict(command, server.port()) : ""));
      EXPECT_EQ(result.err, test.err);
    }
  }
}

}  // namespace
}  // namespace zrv::testing
