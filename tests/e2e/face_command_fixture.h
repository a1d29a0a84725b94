// Runs `zrv livedetect` and `zrv velmark` as processes against the fake
// service: image files in a fresh folder, a valid key, the requests the
// server received decoded, and expected output written as one transcript.
#pragma once

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text/base64.h"
#include "support/fake_service.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "zrv.pb.h"

namespace zrv::testing {

namespace v1 = zorvik::services::v1;

inline constexpr char kLivenessDetectionPath[] =
    "/zorvik.services.v1.ZorvikWebService/LivenessDetection";
inline constexpr char kVelmarkPath[] = "/zorvik.services.v1.ZorvikWebService/Velmark";
inline constexpr char kClientId[] = "client-7";

enum class FaceCommand { kLiveDetect, kVelmark };

inline const char* CommandName(FaceCommand command) {
  return command == FaceCommand::kLiveDetect ? "livedetect" : "velmark";
}

inline const char* MethodPath(FaceCommand command) {
  return command == FaceCommand::kLiveDetect ? kLivenessDetectionPath : kVelmarkPath;
}

inline const char* MethodName(FaceCommand command) {
  return command == FaceCommand::kLiveDetect ? "LivenessDetection" : "Velmark";
}

// The fake service's answer: `response` with the OK status.
inline FakeMethod Answer(const google::protobuf::MessageLite& response) {
  FakeMethod method;
  method.response = response.SerializeAsString();
  return method;
}

// The verdict lines that an empty response (every field at its default) prints.
inline std::string EmptyResponseVerdict(FaceCommand command) {
  return command == FaceCommand::kLiveDetect
             ? "Server response: Succeeded\nLive: False (0.00)\n"
             : "Server response: Succeeded\nVerificationLevel: NotRecognized (0)\n"
               "Live: False (0.00)\n";
}

// A signing key of 64 bytes, the shortest that HS512 takes.
inline std::string ValidKey() { return text::EncodeBase64(std::string(64, 'k')); }

// What a run should print: `out` on standard output, `err` on standard error,
// and `merged` both in the order written.
struct Streams {
  std::string out;
  std::string err;
  std::string merged;
};

// Reads a transcript: one output line per line, those of standard error
// marked with a leading "!".
inline Streams FromTranscript(std::string_view transcript) {
  Streams streams;
  while (!transcript.empty()) {
    const size_t end = transcript.find('\n');
    std::string_view line = transcript.substr(0, end);
    transcript.remove_prefix(end == std::string_view::npos ? transcript.size() : end + 1);
    const bool to_err = !line.empty() && line.front() == '!';
    if (to_err) line.remove_prefix(1);
    std::string whole = std::string(line) + "\n";
    (to_err ? streams.err : streams.out) += whole;
    streams.merged += whole;
  }
  return streams;
}

class FaceCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { service_.Reset(); }

  // Writes `content` to the file `name` in this test's folder; its path.
  std::string WriteFile(const std::string& name, std::string_view content) {
    const std::filesystem::path path = dir_.path() / name;
    std::ofstream(path, std::ios::binary).write(content.data(), content.size());
    return path.string();
  }

  std::string MissingFile(const std::string& name) const {
    return (dir_.path() / name).string();
  }

  // "{command} --host {host} --clientid {kClientId} --key {ValidKey()}", then
  // `more`; velmark gets `photo` as its "--photo".
  std::vector<std::string> Args(FaceCommand command, const std::vector<std::string>& more,
                                const std::string& host, const std::string& photo) const {
    std::vector<std::string> args = {CommandName(command), "--host", host,
                                     "--clientid", kClientId, "--key", ValidKey()};
    if (command == FaceCommand::kVelmark) args.insert(args.end(), {"--photo", photo});
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  std::vector<std::string> Args(FaceCommand command, const std::vector<std::string>& more) {
    return Args(command, more, service_.HttpAddress(), WriteFile("photo.img", "the photo"));
  }

  // The call line for the fake service's plaintext address.
  std::string CallLine(FaceCommand command) const { return CallLine(command, service_.port()); }

  // The call line for a server on loopback at `port`.
  static std::string CallLine(FaceCommand command, int port) {
    return std::string("Calling ") + MethodName(command) + " at 127.0.0.1:" +
           std::to_string(port) + "...";
  }

  // The requests of `Request`'s method that the server received, in order.
  template <typename Request>
  std::vector<Request> Requests() const {
    std::vector<Request> requests;
    for (const RecordedCall& call : service_.Calls()) {
      Request request;
      EXPECT_TRUE(request.ParseFromString(call.request)) << call.method;
      requests.push_back(std::move(request));
    }
    return requests;
  }

  FakeService& service_ = FakeService::Shared();
  TempDir dir_;
};

}  // namespace zrv::testing
