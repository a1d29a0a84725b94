// The face commands' channel: its two call headers, over plaintext and TLS.
#include <chrono>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "cli/authenticated_channel.h"
#include "platform/uri/uri.h"
#include "support/fake_service.h"
#include "transport/runtime.h"

namespace zrv::cli {
namespace {

using testing::FakeService;
using transport::Metadata;

// The one method every test calls; SetUp registers it on the shared fake service before each test.
constexpr char kMethod[] = "/test.Echo/Call";

// The recorded call's reference-number and authorization entries, in arrival
// order, without the library's own headers.
Metadata OurHeaders(const testing::RecordedCall& call) {
  Metadata ours;
  for (const transport::MetadataEntry& entry : call.headers) {
    if (entry.key == "reference-number" || entry.key == "authorization") ours.push_back(entry);
  }
  return ours;
}

// Now as 100-nanosecond ticks: nanoseconds since the Unix epoch divided by 100, with the remainder
// dropped, plus kUnixEpochTicks. These are the units the reference number's digits carry.
int64_t NowTicks() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
                 .count() /
             100 +
         kUnixEpochTicks;
}

class ChannelTest : public ::testing::Test {
 protected:
  // GRPC_DEFAULT_SSL_ROOTS_FILE_PATH makes gRPC trust the fake service's certificate on TLS
  // channels; it is set once, before any test in the suite makes a channel.
  static void SetUpTestSuite() {
    ::setenv("GRPC_DEFAULT_SSL_ROOTS_FILE_PATH", FakeService::Shared().CertificatePath().c_str(), 1);
  }
  void SetUp() override {
    // The service is shared by every test, so the calls recorded by earlier tests are cleared
    // first.
    service_.Reset();
    service_.SetMethod(kMethod, {});
  }

  static void Call(transport::Channel& channel) {
    // Finish throws on a failed call, so the header checks only run after a call that succeeded.
    channel.StartUnaryCall(kMethod, transport::Slice()).Finish();
  }

  FakeService& service_ = FakeService::Shared();
  // Each channel lives in a test body and is gone before this runtime is destroyed, as runtime.h
  // requires.
  transport::Runtime runtime_;
};

TEST(ReferenceNumberTest, CountsTicksFromYearOne) {
  const auto epoch = std::chrono::system_clock::time_point();
  // At the Unix epoch the count is 621355968000000000; one second adds 10,000,000, and 199 ns is
  // 1.99 ticks, truncated to 1.
  EXPECT_EQ(ReferenceNumber(epoch), "zrv-cli-621355968000000000");
  EXPECT_EQ(ReferenceNumber(epoch + std::chrono::seconds(1)), "zrv-cli-621355968010000000");
  EXPECT_EQ(ReferenceNumber(epoch + std::chrono::nanoseconds(199)), "zrv-cli-621355968000000001");
}

TEST_F(ChannelTest, HeadersGoInOrderOverPlaintextAndTls) {
  struct Case {
    std::string address;
    bool tls;
  };
  // An upper-case scheme must still select TLS.
  const std::string https_upper = "HTTPS://localhost:" + std::to_string(service_.tls_port());
  for (const Case& test : {Case{service_.HttpAddress(), false}, Case{service_.HttpsAddress(), true},
                           Case{https_upper, true}}) {
    SCOPED_TRACE(test.address);
    service_.Reset();
    service_.SetMethod(kMethod, {});
    transport::Channel channel =
        CreateAuthenticatedChannel(uri::ParseAbsoluteUri(test.address), "the.token");
    // The call falls between these two clock reads, which bound the ticks in the reference number.
    const int64_t before = NowTicks();
    Call(channel);
    const int64_t after = NowTicks();

    const auto calls = service_.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].tls, test.tls);
    const Metadata ours = OurHeaders(calls[0]);
    ASSERT_EQ(ours.size(), 2u);
    EXPECT_EQ(ours[0].key, "reference-number");
    EXPECT_EQ(ours[1], (transport::MetadataEntry{"authorization", "Bearer the.token"}));

    const std::string prefix = "zrv-cli-";
    ASSERT_EQ(ours[0].value.rfind(prefix, 0), 0u) << ours[0].value;
    const std::string digits = ours[0].value.substr(prefix.size());
    // Present-day tick counts have 18 digits, like the 621355968000000000 of the Unix epoch.
    ASSERT_EQ(digits.size(), 18u) << digits;
    ASSERT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << digits;
    const int64_t ticks = std::stoll(digits);
    // One second (10,000,000 ticks) of slack on each side of the bracketing reads.
    EXPECT_GE(ticks, before - 10'000'000);
    EXPECT_LE(ticks, after + 10'000'000);
  }
}

TEST_F(ChannelTest, CallsOnOneChannelShareTheTokenAndNotTheReference) {
  transport::Channel channel =
      CreateAuthenticatedChannel(uri::ParseAbsoluteUri(service_.HttpAddress()), "t");
  Call(channel);
  Call(channel);
  const auto calls = service_.Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Header("authorization"), "Bearer t");
  EXPECT_EQ(calls[1].Header("authorization"), "Bearer t");
  // The token is fixed for the channel, while each call carries a fresh reference number.
  EXPECT_NE(calls[0].Header("reference-number"), calls[1].Header("reference-number"));
}

TEST_F(ChannelTest, TargetIsTheAuthority) {
  struct Case {
    const char* address;
    const char* target;
  };
  // The target drops the scheme's default port and any path, keeps other ports, and keeps the
  // brackets of an IPv6 literal.
  for (const Case& test : {Case{"https://zrv.example:443", "zrv.example"},
                           Case{"https://zrv.example:8443/", "zrv.example:8443"},
                           Case{"http://zrv.example", "zrv.example"},
                           Case{"http://[::1]:5000", "[::1]:5000"}}) {
    EXPECT_EQ(CreateAuthenticatedChannel(uri::ParseAbsoluteUri(test.address), "t").Target(),
              test.target);
  }
}

TEST_F(ChannelTest, SchemeWithoutResolverFails) {
  try {
    // This fails while the channel is being built, before any call is made.
    CreateAuthenticatedChannel(uri::ParseAbsoluteUri("ftp://localhost:21"), "t");
    FAIL() << "no exception";
  } catch (const transport::UnsupportedSchemeError& error) {
    EXPECT_STREQ(error.what(), "No address resolver configured for the scheme 'ftp'.");
  }
}

}  // namespace
}  // namespace zrv::cli
