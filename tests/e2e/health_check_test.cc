// `zrv healthcheck` run as a process against the fake service.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grpc/health/v1/health.pb.h"
#include "support/fake_service.h"
#include "support/process.h"

namespace zrv {
namespace {

using testing::FakeService;
using testing::ProcessOptions;
using testing::RunZrv;

// Full method path of a health check; AskedNames expects every call recorded in a test to carry
// it.
constexpr char kCheck[] = "/grpc.health.v1.Health/Check";

class HealthCheckTest : public ::testing::Test {
 protected:
  // The fake service is shared by the whole process, so Reset is what clears the calls and health
  // settings left by earlier tests.
  void SetUp() override { service_.Reset(); }

  // The service names of the Check calls the server received, in order.
  std::vector<std::string> AskedNames() const {
    // Each recorded body is decoded as a HealthCheckRequest. A call to another method, or a body
    // that fails to parse, is reported as a test failure, but a name is still appended, so the
    // result keeps one entry per recorded call.
    std::vector<std::string> names;
    for (const testing::RecordedCall& call : service_.Calls()) {
      EXPECT_EQ(call.method, kCheck);
      grpc::health::v1::HealthCheckRequest request;
      EXPECT_TRUE(request.ParseFromString(call.request));
      names.push_back(request.service());
    }
    return names;
  }

  // A reference to the single process-wide fake service, not a fresh instance per test, which is
  // why SetUp and each loop pass reset it.
  FakeService& service_ = FakeService::Shared();
};

TEST_F(HealthCheckTest, PrintsStatusesAsTheVerbosityAsks) {
  // Verbosity arguments are appended after --host, liveness is the status number given to the
  // "liveness" name, and asked lists the names the server must receive, in order.
  struct Case {
    std::vector<std::string> verbosity;
    int liveness;
    std::vector<std::string> asked;
    std::string lines;  // {host} stands for the address
  };
  // Statuses 0 to 3 print as names, while an unmapped 9 prints as the bare number. Quiet and -1
  // print nothing but still ask for liveness. Detailed and 7 also ask for readiness, which the
  // loop fixes at 2, so its line reads NotServing.
  const Case cases[] = {
      {{}, 1, {"liveness"}, "ZRV gRPC liveness-check @ {host}: Serving\n"},
      {{}, 2, {"liveness"}, "ZRV gRPC liveness-check @ {host}: NotServing\n"},
      {{}, 0, {"liveness"}, "ZRV gRPC liveness-check @ {host}: Unknown\n"},
      {{}, 3, {"liveness"}, "ZRV gRPC liveness-check @ {host}: ServiceUnknown\n"},
      {{}, 9, {"liveness"}, "ZRV gRPC liveness-check @ {host}: 9\n"},
      {{"-v", "Quiet"}, 1, {"liveness"}, ""},
      {{"-v", "-1"}, 1, {"liveness"}, ""},
      {{"-v", "Minimal"}, 1, {"liveness"}, "ZRV gRPC liveness-check @ {host}: Serving\n"},
      {{"-v", "Detailed"}, 1, {"liveness", "readiness"},
       "ZRV gRPC liveness-check @ {host}: Serving\nZRV gRPC readiness-check @ {host}: NotServing\n"},
      {{"--verbosity", "7"}, 1, {"liveness", "readiness"},
       "ZRV gRPC liveness-check @ {host}: Serving\nZRV gRPC readiness-check @ {host}: NotServing\n"},
  };
  // Typed with capitals and a trailing slash: printed exactly so.
  const std::string host = "HTTP://127.0.0.1:" + std::to_string(service_.port()) + "/";
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::PrintToString(test.verbosity) + " " + std::to_string(test.liveness));
    // Clears the previous case's calls so AskedNames sees only this run's calls.
    service_.Reset();
    service_.SetHealth("liveness", test.liveness);
    service_.SetHealth("readiness", 2);
    std::vector<std::string> args = {"healthcheck", "--host", host};
    args.insert(args.end(), test.verbosity.begin(), test.verbosity.end());

    const auto result = RunZrv(args);
    std::string expected = test.lines;
    // Replaces every placeholder, e.g. both in the Detailed case. The loop ends because the host
    // text holds no "{host}"; 6 is that placeholder's length.
    for (size_t at; (at = expected.find("{host}")) != std::string::npos;) {
      expected.replace(at, 6, host);
    }
    // Standard error is streamed on failure so the cause of a nonzero exit shows in the test log.
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(AskedNames(), test.asked);
  }
}

// With a plain http address and no credentials, the health call must go out without TLS and
// without reference-number or authorization headers.
TEST_F(HealthCheckTest, SendsNoCallHeadersOfItsOwn) {
  service_.SetHealth("liveness", 1);
  ASSERT_EQ(RunZrv({"healthcheck", "--host", service_.HttpAddress()}).exit_code, 0);
  const auto calls = service_.Calls();
  // Exactly one call, because the default verbosity asks for liveness only.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_FALSE(calls[0].tls);
  EXPECT_EQ(calls[0].Header("reference-number"), std::nullopt);
  EXPECT_EQ(calls[0].Header("authorization"), std::nullopt);
}

TEST_F(HealthCheckTest, HttpsTrustsTheRootsFromTheEnvironment) {
  service_.SetHealth("liveness", 1);
  ProcessOptions trusted;
  // The environment from the fake service is passed only to the child process, so it can accept
  // the service's certificate over https.
  trusted.env = service_.TrustEnvironment();
  const auto result = RunZrv({"healthcheck", "--host", service_.HttpsAddress()}, trusted);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "ZRV gRPC liveness-check @ " + service_.HttpsAddress() + ": Serving\n");
  ASSERT_EQ(service_.Calls().size(), 1u);
  EXPECT_TRUE(service_.Calls()[0].tls);
}

// Every failure must exit 1 with standard error starting "Unhandled exception: " and containing
// the case's text. Standard output holds only what was printed before the failure, e.g. the
// liveness line when readiness, left unset after Reset, is not found.
TEST_F(HealthCheckTest, FailuresEndWithTheReportAndExitCodeOne) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string roots;        // GRPC_DEFAULT_SSL_ROOTS_FILE_PATH for the run
    std::string out;          // standard output, exactly
    std::string error_text;   // part of standard error
    std::vector<std::string> asked;
  };
  const std::string http = service_.HttpAddress();
  const std::string liveness_line = "ZRV gRPC liveness-check @ " + http + ": Serving\n";
  // Port 1 has nothing listening, and the system roots do not trust the fake certificate, so both
  // fail as Unavailable with no call recorded. The scheme and bare-name cases are rejected before
  // any call is made.
  const Case cases[] = {
      {"unknown name", {"--host", http, "-v", "Quiet"}, "", "",
       "Status(StatusCode=\"NotFound\", Detail=\"unknown service\")", {"liveness"}},
      {"readiness fails after liveness printed", {"--host", http, "-v", "3"}, "", liveness_line,
       "Status(StatusCode=\"NotFound\"", {"liveness", "readiness"}},
      {"nothing listening", {"--host", "http://127.0.0.1:1"}, "", "",
       "Status(StatusCode=\"Unavailable\"", {}},
      {"untrusted certificate", {"--host", service_.HttpsAddress()}, "/etc/ssl/certs/ca-certificates.crt", "",
       "Status(StatusCode=\"Unavailable\"", {}},
      {"other scheme", {"--host", "ftp://127.0.0.1:21"}, "", "",
       "The address must use the http or https scheme, not 'ftp'.", {}},
      {"resolver scheme", {"--host", "dns:///127.0.0.1:" + std::to_string(service_.port())}, "",
       "", "The address must use the http or https scheme, not 'dns'.", {}},
      {"bare host name", {"--host", "localhost"}, "", "",
       "Invalid URI: The format of the URI could not be determined.", {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    service_.Reset();
    // Registering health under "other" leaves "liveness" unknown to the server, which produces the
    // NotFound reply for that case.
    service_.SetHealth(test.name == "unknown name" ? "other" : "liveness", 1);
    std::vector<std::string> args = {"healthcheck"};
    args.insert(args.end(), test.args.begin(), test.args.end());
    ProcessOptions options;
    // The roots variable is set only when a case names a file; the other cases inherit the test's
    // environment.
    if (!test.roots.empty()) options.env["GRPC_DEFAULT_SSL_ROOTS_FILE_PATH"] = test.roots;

    const auto result = RunZrv(args, options);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, test.out);
    // rfind at position 0 returning 0 is a prefix test.
    EXPECT_EQ(result.err.rfind("Unhandled exception: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(test.error_text), std::string::npos) << result.err;
    EXPECT_EQ(AskedNames(), test.asked);
  }
}

}  // namespace
}  // namespace zrv
