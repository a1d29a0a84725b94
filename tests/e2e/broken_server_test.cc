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

// A bound on each run, so that a call that never ends shows up as timed_out and fails the case
// rather than hanging the suite.
constexpr std::chrono::seconds kPatience{20};

// The whole standard error of every case with a second message, whatever status or connection end
// follows, because Finish checks the surplus message before it looks at the status.
const std::string kSecondMessageReport =
    "Unhandled exception: zrv::transport::RpcException: Status(StatusCode=\"Internal\", "
    "Detail=\"The server sent more than one response message for a unary call.\")\n";

class BrokenServerTest : public FaceCommandTest {};

TEST_F(BrokenServerTest, EveryCallEndsAndABrokenResponseFails) {
  // One whole message with an empty payload; two in a row make the server send a second message.
  const std::string empty_message = GrpcFrame("");
  struct Case {
    std::string name;
    RawResponse response;
    int exit_code;
    bool verdict;     // the response was printed
    std::string err;  // standard error
  };
  // With status 99 the report names the number itself, because the status is read as the number
  // the wire gave rather than as gRPC's enumeration.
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
  const std::string photo = WriteFile("photo.img", "p");
  const std::vector<std::string> files = {WriteFile("a.img", "a")};
  // Each case gets a fresh server that sends only that case's response.
  for (const Case& test : cases) {
    const RawHttp2Service server(test.response);
    const std::string host = server.HttpAddress();
    struct Run {
      std::vector<std::string> args;
      std::string call_line;
      std::string verdict;  // what an empty response prints
    };
    // All three commands face each broken response; healthcheck writes no call line, and on an
    // empty response it reports Unknown.
    const Run runs[] = {
        {Args(FaceCommand::kLiveDetect, files, host, photo),
         CallLine(FaceCommand::kLiveDetect, server.port()) + "\n",
         EmptyResponseVerdict(FaceCommand::kLiveDetect)},
        {Args(FaceCommand::kVelmark, files, host, photo),
         CallLine(FaceCommand::kVelmark, server.port()) + "\n",
         EmptyResponseVerdict(FaceCommand::kVelmark)},
        {{"healthcheck", "--host", host}, "",
         "ZRV gRPC liveness-check @ " + host + ": Unknown\n"},
    };
    for (const Run& run : runs) {
      SCOPED_TRACE(test.name + ": " + run.args[0]);
      ProcessOptions options;
      options.timeout = kPatience;
      const ProcessResult result = RunZrv(run.args, options);
      // A timed-out run ends the whole test here, since its streams and exit code would mean
      // nothing.
      ASSERT_FALSE(result.timed_out) << "still running after " << kPatience.count() << " s";
      EXPECT_EQ(result.exit_code, test.exit_code);
      // The call line is expected in every case; the command's verdict follows it only when the
      // case accepts the response.
      EXPECT_EQ(result.out, run.call_line + (test.verdict ? run.verdict : ""));
      EXPECT_EQ(result.err, test.err);
    }
  }
}

}  // namespace
}  // namespace zrv::testing
