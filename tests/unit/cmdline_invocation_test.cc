// The outcome of an invocation as its streams and exit code show it, for what
// the end-to-end tests cannot reach: a handler that throws.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cmdline/invocation.h"
#include "support/standard_streams.h"

namespace sample {
struct DiskFull : std::runtime_error {
  DiskFull() : std::runtime_error("No space left on the disk.") {}
};
}  // namespace sample

namespace zrv::cmdline {
namespace {

struct Outcome {
  int exit_code;
  std::string out;
  std::string err;
};

// Runs the invocation with standard output and error sent to files.
Outcome InvokeCaptured(const Command& root,
                       const std::vector<std::string>& args) {
  int exit_code = -1;
  const testing::StandardStreams streams = testing::CaptureStandardStreams(
      [&] { exit_code = Invoke(root, args, "9.9"); });
  return {exit_code, streams.out, streams.err};
}

std::shared_ptr<Command> TreeRunning(std::function<void()> body) {
  auto root = std::make_shared<Command>("tool", "");
  auto run = std::make_shared<Command>("run", "");
  run->SetHandler({}, [body](const std::vector<std::any>&) { body(); });
  root->AddCommand(run);
  return root;
}

TEST(Invocation, HandlerThatReturnsExitsWithZeroAndWritesNothing) {
  const Outcome outcome = InvokeCaptured(*TreeRunning([] {}), {"run"});
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "");
}

TEST(Invocation, EscapingExceptionBecomesTheFailureReport) {
  const std::pair<std::function<void()>, std::string> cases[] = {
      {[] { throw std::runtime_error("boom"); },
       "Unhandled exception: std::runtime_error: boom\n"},
      {[] { throw sample::DiskFull(); },
       "Unhandled exception: sample::DiskFull: No space left on the disk.\n"},
      {[] { throw 42; }, "Unhandled exception: int\n"},
  };
  for (const auto& [body, report] : cases) {
    const Outcome outcome = InvokeCaptured(*TreeRunning(body), {"run"});
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, report);
  }
}

}  // namespace
}  // namespace zrv::cmdline
