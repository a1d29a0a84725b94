// `livedetect` and `velmark`: from the address, key and image files to one
// authenticated call of the face service and its printed verdict.
#include <string>
#include <string_view>
#include <utility>

#include "cli/authenticated_channel.h"
#include "cli/commands.h"
#include "cli/console_output.h"
#include "cli/number_format.h"
#include "cli/token.h"
#include "platform/console/console.h"
#include "platform/file/read_file.h"
#include "platform/uri/uri.h"
#include "platform/text/utf8.h"
#include "protocol/print_name.h"
#include "protocol/zorvik_web_service.h"
#include "transport/runtime.h"
#include "zrv.pb.h"

namespace zrv::cli {
namespace {

namespace v1 = zorvik::services::v1;
using console::Stream;
using ImageList = google::protobuf::RepeatedPtrField<v1::ImageData>;
using text::ReadUtf8;
using text::Utf8Step;

constexpr int32_t kTokenMinutes = 5;

bool IsWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

bool HasNonWhiteSpace(std::string_view text) {
  while (!text.empty()) {
    const Utf8Step step = ReadUtf8(text);
    if (!IsWhiteSpace(step.code_point)) return true;
    text.remove_prefix(step.length);
  }
  return false;
}

// Appends one image per file, in order, each file's content moved in whole.
// With two or more images a challenge that is not blank tags the second, as
// typed; a tag is a string field, so ill-formed UTF-8 in it becomes U+FFFD.
void AddLiveImages(const std::vector<std::filesystem::path>& files,
                   const std::optional<std::string>& challenge, ImageList& images) {
  for (const std::filesystem::path& file : files) {
    images.Add()->set_image(file::ReadWholeFile(file));
  }
  if (images.size() > 1 && challenge && HasNonWhiteSpace(*challenge)) {
    images[1].add_tags(text::ReplaceIllFormedUtf8(*challenge));
  }
}

void PrintLine(const std::string& line) { console::WriteLine(Stream::kOut, line); }

template <typename Response>
void PrintLiveLine(const Response& response) {
  PrintLine(std::string("Live: ") + (response.live() ? "True" : "False") + " (" +
            FormatF2(response.liveness_score()) + ")");
}

// What follows the verdict lines: job errors, then by verbosity the trailers,
// the response headers and the image properties.
template <typename Response>
void PrintDetails(protocol::AsyncUnaryCall<Response>& call, const Response& response,
                  Verbosity verbosity) {
  DumpErrors(response.errors());
  if (AboveMinimal(verbosity)) DumpMetadata(call.Trailers(), "Response Trailers");
  if (AboveNormal(verbosity)) {
    DumpMetadata(call.ResponseHeaders(), "Response Headers");
    DumpImageProperties(response.image_properties());
  }
}

// The channel of one face command with the gRPC runtime under it; both end
// with the command, however it ends.
class Session {
 public:
  Session(const std::string& host, const std::string& client_id, const std::string& key)
      : address_(uri::ParseAbsoluteUri(host)),
        token_(GenerateToken(client_id, key, kTokenMinutes)),
        channel_(CreateAuthenticatedChannel(address_, token_)) {}

  void PrintCallLine(std::string_view method, Verbosity verbosity) const {
    if (AboveQuiet(verbosity)) {
      PrintLine("Calling " + std::string(method) + " at " + channel_.Target() + "...");
    }
  }

  protocol::ZorvikWebServiceClient Client() { return protocol::ZorvikWebServiceClient(channel_); }

 private:
  uri::Uri address_;
  std::string token_;
  transport::Runtime runtime_;
  transport::Channel channel_;
};

}  // namespace

void LiveDetectionAsync(const std::string& host, const std::string& client_id,
                        const std::string& key,
                        const std::vector<std::filesystem::path>& files,
                        const std::optional<std::string>& tag, Verbosity verbosity) {
  Session session(host, client_id, key);
  session.PrintCallLine("LivenessDetection", verbosity);

  v1::LivenessDetectionRequest request;
  AddLiveImages(files, tag, *request.mutable_live_images());
  auto call = session.Client().LivenessDetectionAsync(request);
  const v1::LivenessDetectionResponse& response = call.Response();
  if (!AboveQuiet(verbosity)) return;

  PrintLine("Server response: " + protocol::PrintName(response.status()));
  PrintLiveLine(response);
  PrintDetails(call, response, verbosity);
}

void VelmarkAsync(const std::string& host, const std::string& client_id, const std::string& key,
                  const std::vector<std::filesystem::path>& files, bool disable_live,
                  const std::optional<std::string>& tag, const std::filesystem::path& photo,
                  Verbosity verbosity) {
  Session session(host, client_id, key);
  session.PrintCallLine("Velmark", verbosity);

  v1::VelmarkRequest request;
  request.set_disable_liveness_detection(disable_live);
  request.set_photo(file::ReadWholeFile(photo));
  AddLiveImages(files, tag, *request.mutable_live_images());
  auto call = session.Client().VelmarkAsync(request);
  const v1::VelmarkResponse& response = call.Response();
  if (!AboveQuiet(verbosity)) return;

  PrintLine("Server response: " + protocol::PrintName(response.status()));
  PrintLine("VerificationLevel: " + protocol::PrintName(response.verification_level()) + " (" +
            FormatRoundTrip(response.verification_score()) + ")");
  PrintLiveLine(response);
  PrintDetails(call, response, verbosity);
}

}  // namespace zrv::cli
