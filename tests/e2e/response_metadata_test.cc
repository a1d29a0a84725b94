// The response headers and trailers that the face commands print hold the
// server's own entries only: headers of the protocol are left out, wherever
// the server puts them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/face_command_fixture.h"
#include "support/raw_http2_service.h"

namespace zrv::testing {
namespace {

class ResponseMetadataTest : public FaceCommandTest {};

TEST_F(ResponseMetadataTest, ContentEncodingIsLeftOutOfHeadersAndTrailers) {
  RawResponse response;
  response.data = GrpcFrame("");
  response.headers = {{"x-first", "1"}, {"content-encoding", "gzip"}, {"x-last", "2"}};
  response.trailers = {{"content-encoding", "identity"}, {"x-first", "a"}, {"x-last", "b"}};
  const RawHttp2Service server(response);
  const std::string metadata =
      "Response Trailers:\n  x-first: a\n  x-last: b\n"
      "Response Headers:\n  x-first: 1\n  x-last: 2\n";
  const std::string photo = WriteFile("photo.img", "p");
  const std::vector<std::string> more = {WriteFile("a.img", "a"), "-v", "Detailed"};
  for (FaceCommand command : {FaceCommand::kLiveDetect, FaceCommand::kVelmark}) {
    SCOPED_TRACE(CommandName(command));
    const ProcessResult result = RunZrv(Args(command, more, server.HttpAddress(), photo));
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, CallLine(command, server.port()) + "\n" +
                              EmptyResponseVerdict(command) + metadata);
    EXPECT_EQ(result.err, "");
  }
}

}  // namespace
}  // namespace zrv::testing
