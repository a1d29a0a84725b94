// The core-API transport against the fake service on loopback.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/uri/uri.h"
#include "support/fake_service.h"
#include "transport/channel.h"
#include "transport/rpc_exception.h"
#include "transport/runtime.h"

namespace zrv::transport {
namespace {

using testing::FakeMethod;
using testing::FakeService;

// Not a real service's path; the fake service answers whatever SetMethod configured for it.
constexpr char kMethod[] = "/test.Echo/Call";

// Finish returns the payload as segments; joining them in order gives the whole body for
// comparison.
std::string Join(std::span<const std::string_view> segments) {
  std::string joined;
  for (std::string_view segment : segments) joined += segment;
  return joined;
}

FakeMethod Responding(std::string bytes) {
  FakeMethod method;
  method.response = std::move(bytes);
  return method;
}

// Allocates exactly the payload's size and copies byte by byte, so embedded NULs are kept.
Slice SliceOf(std::string_view bytes) {
  Slice slice = Slice::Allocate(bytes.size());
  std::copy(bytes.begin(), bytes.end(), slice.data());
  return slice;
}

class TransportTest : public ::testing::Test {
 protected:
  // Runs once per suite, before any channel exists, pointing the TLS roots at the fake service's
  // certificate. The final 1 overwrites any value already set.
  static void SetUpTestSuite() {
    ::setenv("GRPC_DEFAULT_SSL_ROOTS_FILE_PATH", FakeService::Shared().CertificatePath().c_str(), 1);
  }
  void SetUp() override { service_.Reset(); }

  Channel PlainChannel() { return Channel(uri::ParseAbsoluteUri(service_.HttpAddress()), {}); }

  FakeService& service_ = FakeService::Shared();
  // Created for each test before any channel the test builds.
  Runtime runtime_;
};

// Headers and trailers must come back in arrival order, not sorted. Binary -bin values and the NUL
// and 0xff bytes in the payloads must round-trip, and headers are readable before Finish.
TEST_F(TransportTest, SendsRequestAndReturnsResponseHeadersAndTrailersInArrivalOrder) {
  FakeMethod method;
  // The explicit length of 11 keeps the leading NUL and the trailing 0xff byte.
  method.response = std::string("\x00\x01response\xff", 11);
  method.headers = {{"zeta", "1"}, {"alpha", "2"}, {"blob-bin", std::string("\x00\xff\x10", 3)},
                    {"mid", "3"}};
  method.trailers = {{"z-last", "x"}, {"a-first", "y"}, {"t-bin", std::string("\x01\x00", 2)}};
  service_.SetMethod(kMethod, method);

  Channel channel = PlainChannel();
  UnaryCall call = channel.StartUnaryCall(kMethod, SliceOf(std::string("\x00req", 4)));
  EXPECT_EQ(call.ResponseHeaders(), method.headers);
  EXPECT_EQ(Join(call.Finish()), method.response);
  EXPECT_EQ(call.Trailers(), method.trailers);

  const auto calls = service_.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].method, kMethod);
  EXPECT_EQ(calls[0].request, std::string("\x00req", 4));
  EXPECT_FALSE(calls[0].tls);
}

TEST_F(TransportTest, EmptyRequestAndResponseAreZeroBytePayloads) {
  service_.SetMethod(kMethod, {});
  Channel channel = PlainChannel();
  UnaryCall call = channel.StartUnaryCall(kMethod, Slice());
  EXPECT_EQ(Join(call.Finish()), "");
  EXPECT_TRUE(call.ResponseHeaders().empty());
  ASSERT_EQ(service_.Calls().size(), 1u);
  EXPECT_EQ(service_.Calls()[0].request, "");
}

// completed() is false until Finish returns; until then Trailers throws with the fixed message,
// and afterwards it returns the empty trailer list.
TEST_F(TransportTest, TrailersBeforeTheEndOfTheCallFail) {
  service_.SetMethod(kMethod, {});
  Channel channel = PlainChannel();
  UnaryCall call = channel.StartUnaryCall(kMethod, Slice());
  EXPECT_FALSE(call.completed());
  try {
    call.Trailers();
    FAIL() << "no exception";
  } catch (const CallNotCompletedError& error) {
    EXPECT_STREQ(error.what(),
                 "Can't get the call trailers because the call has not completed successfully.");
  }
  call.Finish();
  EXPECT_TRUE(call.completed());
  EXPECT_TRUE(call.Trailers().empty());
}

// The detail is placed in the message without escaping its quotes. Trailers stay readable after
// the failure, because the call still ended with a status.
TEST_F(TransportTest, NonOkStatusThrowsWithCodeAndDetailAndKeepsTrailers) {
  FakeMethod method;
  method.code = StatusCode::kPermissionDenied;
  method.detail = "no \"entry\" here";
  method.trailers = {{"why", "because"}};
  service_.SetMethod(kMethod, method);

  Channel channel = PlainChannel();
  UnaryCall call = channel.StartUnaryCall(kMethod, Slice());
  try {
    call.Finish();
    FAIL() << "no exception";
  } catch (const RpcException& error) {
    EXPECT_EQ(error.status_code(), StatusCode::kPermissionDenied);
    EXPECT_EQ(error.detail(), "no \"entry\" here");
    EXPECT_STREQ(error.what(),
                 "Status(StatusCode=\"PermissionDenied\", Detail=\"no \"entry\" here\")");
  }
  EXPECT_EQ(call.Trailers(), method.trailers);
}

// The limit is 4 MiB, i.e. 4194304 bytes. A response of exactly that size passes, while one byte
// more fails with ResourceExhausted and a detail naming the limit.
TEST_F(TransportTest, ResponseAboveFourMebibytesFailsAtTheLimitItPasses) {
  constexpr size_t kLimit = 4 * 1024 * 1024;
  Channel channel = PlainChannel();

  service_.SetMethod(kMethod, Responding(std::string(kLimit, 'x')));
  UnaryCall at_limit = channel.StartUnaryCall(kMethod, Slice());
  EXPECT_EQ(Join(at_limit.Finish()).size(), kLimit);

  service_.SetMethod(kMethod, Responding(std::string(kLimit + 1, 'x')));
  UnaryCall above = channel.StartUnaryCall(kMethod, Slice());
  try {
    above.Finish();
    FAIL() << "no exception";
  } catch (const RpcException& error) {
    EXPECT_EQ(error.status_code(), StatusCode::kResourceExhausted) << error.what();
    EXPECT_NE(error.detail().find("4194304"), std::string::npos) << error.detail();
  }
}

// The channel is created without error; the missing server only shows as Unavailable when Finish
// runs.
TEST_F(TransportTest, NoServerListeningIsUnavailable) {
  Channel channel(uri::ParseAbsoluteUri("http://127.0.0.1:1"), {});
  UnaryCall call = channel.StartUnaryCall(kMethod, Slice());
  try {
    call.Finish();
    FAIL() << "no exception";
  } catch (const RpcException& error) {
    EXPECT_EQ(error.status_code(), StatusCode::kUnavailable) << error.what();
  }
}

// TLS is chosen through options.tls, and the certificate is trusted through the roots variable set
// in SetUpTestSuite.
TEST_F(TransportTest, TlsChannelTrustsTheConfiguredRoots) {
  service_.SetMethod(kMethod, Responding("secure"));
  ChannelOptions options;
  options.tls = true;
  Channel channel(uri::ParseAbsoluteUri(service_.HttpsAddress()), std::move(options));
  UnaryCall call = channel.StartUnaryCall(kMethod, Slice());
  EXPECT_EQ(Join(call.Finish()), "secure");
  ASSERT_EQ(service_.Calls().size(), 1u);
  EXPECT_TRUE(service_.Calls()[0].tls);
}

// An ipv4: target reports an empty Target(), yet the call still reaches the fake service on its
// port.
TEST_F(TransportTest, ResolverSchemeIsPassedOnAsTheTarget) {
  service_.SetMethod(kMethod, Responding("ok"));
  Channel channel(uri::ParseAbsoluteUri("ipv4:127.0.0.1:" + std::to_string(service_.port())), {});
  EXPECT_EQ(channel.Target(), "");
  UnaryCall call = channel.StartUnaryCall(kMethod, Slice());
  EXPECT_EQ(Join(call.Finish()), "ok");
}

// The scheme is rejected in the constructor, so FAIL runs only if construction succeeds.
TEST_F(TransportTest, UnknownSchemeFailsAtChannelCreation) {
  try {
    Channel channel(uri::ParseAbsoluteUri("foo://localhost:5000"), {});
    FAIL() << "no exception";
  } catch (const UnsupportedSchemeError& error) {
    EXPECT_STREQ(error.what(), "No address resolver configured for the scheme 'foo'.");
  }
}

TEST_F(TransportTest, CallHeadersGoOutInOrderAndAnExceptionFailsTheCall) {
  service_.SetMethod(kMethod, {});
  ChannelOptions options;
  int calls = 0;
  // The callback runs once per call, and calls is captured by reference to count them. The second
  // call throws, so that call fails as Unavailable with the exception text in its detail and never
  // reaches the server.
  options.call_headers = [&calls](Metadata& headers) {
    if (++calls == 2) throw std::runtime_error("no token");
    headers.push_back({"zz", "first"});
    headers.push_back({"aa-bin", std::string("\x00\x01", 2)});
  };
  Channel channel(uri::ParseAbsoluteUri(service_.HttpAddress()), std::move(options));
  channel.StartUnaryCall(kMethod, Slice()).Finish();
  UnaryCall failing = channel.StartUnaryCall(kMethod, Slice());
  try {
    failing.Finish();
    FAIL() << "no exception";
  } catch (const RpcException& error) {
    EXPECT_EQ(error.status_code(), StatusCode::kUnavailable);
    EXPECT_NE(error.detail().find("no token"), std::string::npos) << error.detail();
  }

  const auto recorded = service_.Calls();
  ASSERT_EQ(recorded.size(), 1u);
  Metadata ours;
  // The recorded headers also hold the protocol's own entries, so only the two test keys are kept
  // before checking that their order and binary value are preserved.
  for (const MetadataEntry& entry : recorded[0].headers) {
    if (entry.key == "zz" || entry.key == "aa-bin") ours.push_back(entry);
  }
  EXPECT_EQ(ours, (Metadata{{"zz", "first"}, {"aa-bin", std::string("\x00\x01", 2)}}));
}

}  // namespace
}  // namespace zrv::transport
