// ZorvikWebServiceClient against the fake service: paths, marshalling, and
// what its call handle gives back.
#include <string>

#include <gtest/gtest.h>

#include "platform/uri/uri.h"
#include "protocol/zorvik_web_service.h"
#include "support/fake_service.h"
#include "transport/runtime.h"

namespace zrv::protocol {
namespace {

using testing::FakeMethod;
using testing::FakeService;
using zorvik::services::v1::LivenessDetectionRequest;
using zorvik::services::v1::LivenessDetectionResponse;
using zorvik::services::v1::VelmarkRequest;
using zorvik::services::v1::VelmarkResponse;

// Response body is the serialized message followed by extra raw bytes, so a test can append fields
// the message type does not declare.
FakeMethod Responding(const google::protobuf::MessageLite& response, std::string extra = "") {
  FakeMethod method;
  method.response = response.SerializeAsString() + extra;
  return method;
}

class StubTest : public ::testing::Test {
 protected:
  void SetUp() override { service_.Reset(); }

  FakeService& service_ = FakeService::Shared();
  // Fields are constructed in declaration order: runtime_ first, then channel_ from the plain http
  // address with default options, then client_ built from channel_. Reordering these fields
  // changes that order.
  transport::Runtime runtime_;
  transport::Channel channel_{uri::ParseAbsoluteUri(service_.HttpAddress()), {}};
  ZorvikWebServiceClient client_{channel_};
};

// The response is compared by serialization, so every field, including the repeated errors, must
// arrive unchanged.
TEST_F(StubTest, LivenessDetectionSendsTheEncodedRequestToItsPath) {
  LivenessDetectionResponse answer;
  answer.set_live(true);
  answer.set_liveness_score(0.968);
  answer.add_errors()->set_error_code("E1");
  service_.SetMethod(std::string(kLivenessDetectionMethod), Responding(answer));

  LivenessDetectionRequest request;
  // The explicit length keeps the embedded NUL; the recorded request must match all 6 bytes.
  request.add_live_images()->set_image(std::string("\x89PNG\0\1", 6));
  request.mutable_live_images(0)->add_tags("left");
  auto call = client_.LivenessDetectionAsync(request);
  EXPECT_EQ(call.Response().SerializeAsString(), answer.SerializeAsString());

  const auto calls = service_.Calls();
  ASSERT_EQ(calls.size(), 1u);
  // The client must target the fully qualified service path, not the short method name.
  EXPECT_EQ(calls[0].method, "/zorvik.services.v1.ZorvikWebService/LivenessDetection");
  EXPECT_EQ(calls[0].request, request.SerializeAsString());
}

TEST_F(StubTest, VelmarkSendsTheEncodedRequestToItsPath) {
  VelmarkResponse answer;
  answer.set_verification_level(VelmarkResponse::LEVEL_3);
  answer.set_verification_score(0.5);
  service_.SetMethod(std::string(kVelmarkMethod), Responding(answer));

  VelmarkRequest request;
  request.set_photo("photo-bytes");
  request.set_disable_liveness_detection(true);
  auto call = client_.VelmarkAsync(request);
  EXPECT_EQ(call.Response().verification_level(), VelmarkResponse::LEVEL_3);
  EXPECT_EQ(call.Response().verification_score(), 0.5);

  const auto calls = service_.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].method, "/zorvik.services.v1.ZorvikWebService/Velmark");
  EXPECT_EQ(calls[0].request, request.SerializeAsString());
}

// A default FakeMethod answers with an empty body, which decodes to all defaults; status reads
// SUCCEEDED because that is what the unset enum field compares equal to.
TEST_F(StubTest, EmptyRequestAndEmptyResponse) {
  service_.SetMethod(std::string(kLivenessDetectionMethod), FakeMethod());
  auto call = client_.LivenessDetectionAsync(LivenessDetectionRequest());
  const LivenessDetectionResponse& response = call.Response();
  EXPECT_EQ(response.status(), zorvik::services::v1::SUCCEEDED);
  EXPECT_EQ(response.errors_size(), 0);
  EXPECT_EQ(response.image_properties_size(), 0);
  EXPECT_FALSE(response.live());
  EXPECT_EQ(response.liveness_score(), 0.0);

  ASSERT_EQ(service_.Calls().size(), 1u);
  // An empty request is sent as a zero-byte message.
  EXPECT_EQ(service_.Calls()[0].request, "");
}

// Bytes the response type does not declare must be kept after decoding and written back after the
// known fields on reserialization.
TEST_F(StubTest, UnknownFieldsSurvive) {
  LivenessDetectionResponse answer;
  answer.set_live(true);
  const std::string unknown = "\xa0\x06\x2a";  // field 100, varint 42
  service_.SetMethod(std::string(kLivenessDetectionMethod), Responding(answer, unknown));
  auto call = client_.LivenessDetectionAsync(LivenessDetectionRequest());
  EXPECT_TRUE(call.Response().live());
  EXPECT_EQ(call.Response().SerializeAsString(), answer.SerializeAsString() + unknown);
}

// The decode failure surfaces from Response() as an RpcException with the Internal code, not as a
// parse result the caller must check.
TEST_F(StubTest, UndecodableResponseIsAnInternalFailure) {
  FakeMethod method;
  method.response = "\x12\x05" "ab";  // field 2 claims 5 bytes, has 2
  service_.SetMethod(std::string(kLivenessDetectionMethod), method);
  auto call = client_.LivenessDetectionAsync(LivenessDetectionRequest());
  try {
    call.Response();
    FAIL() << "no exception";
  } catch (const transport::RpcException& error) {
    EXPECT_STREQ(error.what(),
                 "Status(StatusCode=\"Internal\", Detail=\"Failed to deserialize response message.\")");
  }
}

// Trailers throw CallNotCompletedError until Response() has finished the call. After that, headers
// and trailers come back in the server's order, and the binary -bin value keeps its NUL byte.
TEST_F(StubTest, HandleGivesHeadersAndTrailersInOrderAndTrailersOnlyAfterTheEnd) {
  FakeMethod method = Responding(LivenessDetectionResponse());
  method.headers = {{"x-b", "1"}, {"x-a", "2"}};
  method.trailers = {{"t-b", "3"}, {"t-a-bin", std::string("\0\1", 2)}};
  service_.SetMethod(std::string(kLivenessDetectionMethod), method);

  auto call = client_.LivenessDetectionAsync(LivenessDetectionRequest());
  EXPECT_THROW(call.Trailers(), transport::CallNotCompletedError);
  call.Response();
  EXPECT_EQ(call.Trailers(), method.trailers);
  EXPECT_EQ(call.ResponseHeaders(), method.headers);
}

// A non-OK status is thrown from Response() with the code's name and the server's detail in the
// message.
TEST_F(StubTest, FailedCallThrowsTheStatus) {
  FakeMethod method;
  method.code = transport::StatusCode::kUnauthenticated;
  method.detail = "token expired";
  service_.SetMethod(std::string(kVelmarkMethod), method);
  auto call = client_.VelmarkAsync(VelmarkRequest());
  try {
    call.Response();
    FAIL() << "no exception";
  } catch (const transport::RpcException& error) {
    EXPECT_STREQ(error.what(), "Status(StatusCode=\"Unauthenticated\", Detail=\"token expired\")");
  }
}

}  // namespace
}  // namespace zrv::protocol
