// The outcome of an invocation as its streams and exit code show it, for what
// the end-to-end tests cannot reach: a handler that throws.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cmdline/invocation.h"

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

std::string ReadAll(std::FILE* file) {
  std::string text;
  std::rewind(file);
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  std::fclose(file);
  return text;
}

// Runs the invocation with standard output and error sent to files.
Outcome InvokeCaptured(const Command& root,
                       const std::vector<std::string>& args) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const int saved_out = ::dup(STDOUT_FILENO);
  const int saved_err = ::dup(STDERR_FILENO);
  ::dup2(::fileno(out), STDOUT_FILENO);
  ::dup2(::fileno(err), STDERR_FILENO);
  const int exit_code = Invoke(root, args, "9.9");
  ::dup2(saved_out, STDOUT_FILENO);
  ::dup2(saved_err, STDERR_FILENO);
  ::close(saved_out);
  ::close(saved_err);
  return {exit_code, ReadAll(out), ReadAll(err)};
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
