// What `zrv livedetect` and `zrv velmark` send, and how they fail, run
// against the fake service.
#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/face_command_fixture.h"

namespace zrv::testing {
namespace {

// File contents with bytes that a text path would mangle.
const std::string kFirst("first\0\xff\r\n", 9);
const std::string kSecond("second\x80", 7);
const std::string kThird("third", 5);
const std::string kPhoto("photo\0", 6);

struct Image {
  std::string content;
  std::vector<std::string> tags;
};

std::vector<Image> ImagesOf(const google::protobuf::RepeatedPtrField<v1::ImageData>& list) {
  std::vector<Image> images;
  for (const v1::ImageData& data : list) {
    images.push_back({data.image(), {data.tags().begin(), data.tags().end()}});
  }
  return images;
}

bool operator==(const Image& a, const Image& b) {
  return a.content == b.content && a.tags == b.tags;
}

void PrintTo(const Image& image, std::ostream* os) {
  *os << ::testing::PrintToString(image.content) << " tags "
      << ::testing::PrintToString(image.tags);
}

class FaceRequestsTest : public FaceCommandTest {
 protected:
  void SetUp() override {
    FaceCommandTest::SetUp();
    service_.SetMethod(kLivenessDetectionPath, {});
    service_.SetMethod(kVelmarkPath, {});
    paths_ = {{"a", WriteFile("a.img", kFirst)},
              {"b", WriteFile("b.img", kSecond)},
              {"c", WriteFile("c.img", kThird)}};
    photo_ = WriteFile("photo.img", kPhoto);
  }

  std::vector<std::string> Paths(const std::vector<std::string>& names) {
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(paths_.at(name));
    return paths;
  }

  std::map<std::string, std::string> paths_;
  std::string photo_;
};

TEST_F(FaceRequestsTest, ImagesGoInOrderWithTheChallengeOnTheSecond) {
  struct Case {
    std::string name;
    FaceCommand command;
    std::vector<std::string> files;    // "a", "b", "c"
    std::vector<std::string> options;  // after the files
    std::vector<Image> images;
    bool disable_liveness_detection;  // velmark only
  };
  const Case cases[] = {
      {"no image", FaceCommand::kLiveDetect, {}, {"--challenge", "left"}, {}, false},
      {"one image", FaceCommand::kLiveDetect, {"a"}, {"--challenge", "left"}, {{kFirst, {}}},
       false},
      {"two images", FaceCommand::kLiveDetect, {"a", "b"}, {"--challenge", "left"},
       {{kFirst, {}}, {kSecond, {"left"}}}, false},
      {"three images", FaceCommand::kLiveDetect, {"c", "a", "b"}, {"--challenge", "up"},
       {{kThird, {}}, {kFirst, {"up"}}, {kSecond, {}}}, false},
      {"no challenge", FaceCommand::kLiveDetect, {"a", "b", "c"}, {},
       {{kFirst, {}}, {kSecond, {}}, {kThird, {}}}, false},
      {"empty challenge", FaceCommand::kLiveDetect, {"a", "b"}, {"--challenge", ""},
       {{kFirst, {}}, {kSecond, {}}}, false},
      {"blank challenge", FaceCommand::kLiveDetect, {"a", "b"}, {"--challenge", " \t "},
       {{kFirst, {}}, {kSecond, {}}}, false},
      {"blanks around a word", FaceCommand::kLiveDetect, {"a", "b"}, {"--challenge", " left "},
       {{kFirst, {}}, {kSecond, {" left "}}}, false},
      {"any word", FaceCommand::kLiveDetect, {"a", "b"}, {"--challenge", "Nod Twice"},
       {{kFirst, {}}, {kSecond, {"Nod Twice"}}}, false},
      {"ill-formed UTF-8", FaceCommand::kLiveDetect, {"a", "b"}, {"--challenge", "l\xff" "eft"},
       {{kFirst, {}}, {kSecond, {"l\uFFFD" "eft"}}}, false},
      {"a truncated character", FaceCommand::kVelmark, {"a", "b"}, {"--challenge", "up\xe2\x82"},
       {{kFirst, {}}, {kSecond, {"up\uFFFD"}}}, false},
      {"duplicates", FaceCommand::kLiveDetect, {"a", "a"}, {"--challenge", "right"},
       {{kFirst, {}}, {kFirst, {"right"}}}, false},
      {"photo alone", FaceCommand::kVelmark, {}, {"--challenge", "left"}, {}, false},
      {"photo and images", FaceCommand::kVelmark, {"b", "a", "c"}, {"--challenge", "down"},
       {{kSecond, {}}, {kFirst, {"down"}}, {kThird, {}}}, false},
      {"liveness detection off", FaceCommand::kVelmark, {"a"}, {"--disablelive"},
       {{kFirst, {}}}, true},
      {"liveness detection off, as a value", FaceCommand::kVelmark, {"a", "b"},
       {"--disablelive", "true", "--challenge", " "}, {{kFirst, {}}, {kSecond, {}}}, true},
      {"liveness detection off, joined", FaceCommand::kVelmark, {"a"}, {"--disablelive=TRUE"},
       {{kFirst, {}}}, true},
      {"liveness detection on, joined", FaceCommand::kVelmark, {"a"}, {"--disablelive:false"},
       {{kFirst, {}}}, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    service_.Reset();
    service_.SetMethod(MethodPath(test.command), {});
    std::vector<std::string> more = Paths(test.files);
    more.insert(more.end(), test.options.begin(), test.options.end());
    const ProcessResult result =
        RunZrv(Args(test.command, more, service_.HttpAddress(), photo_));
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "");

    const auto calls = service_.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, MethodPath(test.command));
    if (test.command == FaceCommand::kLiveDetect) {
      v1::LivenessDetectionRequest request;
      ASSERT_TRUE(request.ParseFromString(calls[0].request));
      EXPECT_EQ(ImagesOf(request.live_images()), test.images);
    } else {
      v1::VelmarkRequest request;
      ASSERT_TRUE(request.ParseFromString(calls[0].request));
      EXPECT_EQ(ImagesOf(request.live_images()), test.images);
      EXPECT_EQ(request.photo(), kPhoto);
      EXPECT_EQ(request.disable_liveness_detection(), test.disable_liveness_detection);
    }
  }
}

// A value joined to --disablelive is the option's own: one that is no
// boolean is a parse error, never an image file, and nothing is sent.
TEST_F(FaceRequestsTest, UnconvertibleJoinedDisableLiveSendsNothing) {
  WriteFile("flase", "a file named like the typo");
  ProcessOptions in_test_folder;
  in_test_folder.working_directory = dir_.path().string();
  for (const std::string value : {"flase", ""}) {
    SCOPED_TRACE("'" + value + "'");
    service_.Reset();
    service_.SetMethod(kVelmarkPath, {});
    const ProcessResult result = RunZrv(
        Args(FaceCommand::kVelmark, {"--disablelive=" + value, paths_["a"]},
             service_.HttpAddress(), photo_),
        in_test_folder);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "Cannot parse argument '" + value +
                              "' for option '--disablelive' as expected type 'bool'.\n\n");
    EXPECT_TRUE(result.out.starts_with("Description:\n  Call into the Velmark API")) << result.out;
    EXPECT_EQ(service_.Calls().size(), 0u);
  }
}

// The payload of a compact JWS token, decoded from base64url.
std::string TokenPayload(const std::string& token) {
  const size_t first = token.find('.');
  const size_t second = token.find('.', first + 1);
  EXPECT_NE(second, std::string::npos) << token;
  if (second == std::string::npos) return "";
  std::string payload = token.substr(first + 1, second - first - 1);
  std::replace(payload.begin(), payload.end(), '-', '+');
  std::replace(payload.begin(), payload.end(), '_', '/');
  payload.append((4 - payload.size() % 4) % 4, '=');
  return text::DecodeBase64(payload);
}

TEST_F(FaceRequestsTest, FaceCallsCarryTheReferenceNumberThenTheBearerToken) {
  for (FaceCommand command : {FaceCommand::kLiveDetect, FaceCommand::kVelmark}) {
    SCOPED_TRACE(CommandName(command));
    service_.Reset();
    service_.SetMethod(MethodPath(command), {});
    ASSERT_EQ(RunZrv(Args(command, {paths_["a"]}, service_.HttpAddress(), photo_)).exit_code, 0);
    const auto calls = service_.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].tls);

    transport::Metadata ours;
    for (const transport::MetadataEntry& entry : calls[0].headers) {
      if (entry.key == "reference-number" || entry.key == "authorization") ours.push_back(entry);
    }
    ASSERT_EQ(ours.size(), 2u);
    EXPECT_EQ(ours[0].key, "reference-number");
    EXPECT_EQ(ours[0].value.rfind("zrv-cli-", 0), 0u) << ours[0].value;
    EXPECT_EQ(ours[1].key, "authorization");
    ASSERT_EQ(ours[1].value.rfind("Bearer ", 0), 0u) << ours[1].value;
    const std::string payload = TokenPayload(ours[1].value.substr(7));
    EXPECT_EQ(payload.rfind("{\"sub\":\"client-7\",\"nbf\":", 0), 0u) << payload;
    EXPECT_TRUE(payload.ends_with(",\"iss\":\"client-7\",\"aud\":\"ZRV\"}")) << payload;
  }
}

TEST_F(FaceRequestsTest, TlsAddressesCallOverTls) {
  ProcessOptions trusted;
  trusted.env = service_.TrustEnvironment();
  const ProcessResult result =
      RunZrv(Args(FaceCommand::kVelmark, {paths_["a"]}, service_.HttpsAddress(), photo_), trusted);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  const auto calls = service_.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].tls);
  EXPECT_TRUE(calls[0].Header("authorization").has_value());
}

TEST_F(FaceRequestsTest, FailuresEndWithTheReport) {
  struct Case {
    std::string name;
    FaceCommand command;
    std::vector<std::string> args;  // after the command name
    FakeMethod answer;
    std::string transcript;  // {call} stands for the call line
    size_t calls;
    int exit_code = 1;
  };
  const std::string host = service_.HttpAddress();
  const std::string missing = MissingFile("missing.img");
  const std::string no_photo = MissingFile("no-photo.img");
  const std::string key = ValidKey();
  const std::string live = EmptyResponseVerdict(FaceCommand::kLiveDetect);
  auto common = [&](std::vector<std::string> more) {
    std::vector<std::string> args = {"--host", host, "--clientid", kClientId, "--key", key};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  FakeMethod denied;
  denied.code = transport::StatusCode::kPermissionDenied;
  denied.detail = "no entry";
  denied.headers = {{"zeta", "z"}};
  denied.trailers = {{"mid", "m"}};
  FakeMethod binary_trailer;
  binary_trailer.headers = {{"zeta", "z"}};
  binary_trailer.trailers = {{"zeta", "1"}, {"alpha", "2"}, {"data-bin", "\x01\x02"},
                             {"mid", "3"}};
  FakeMethod binary_header;
  binary_header.headers = {{"zeta", "z"}, {"trace-bin", "\xff"}, {"alpha", "a"}};
  binary_header.trailers = {{"mid", "m"}};
  const std::string binary_report =
      "!Unhandled exception: zrv::cli::BinaryMetadataError: Cannot access string value of a "
      "binary metadata entry\n";
  const std::string missing_report =
      "!Unhandled exception: zrv::file::FileReadError: Could not find file '" + missing + "'.\n";
  const std::string no_photo_report =
      "!Unhandled exception: zrv::file::FileReadError: Could not find file '" + no_photo + "'.\n";
  const std::string denied_report =
      "!Unhandled exception: zrv::transport::RpcException: Status(StatusCode=\"PermissionDenied\", "
      "Detail=\"no entry\")\n";

  const Case cases[] = {
      {"missing second image", FaceCommand::kLiveDetect,
       common({paths_["a"], missing, paths_["b"], "-v", "Minimal"}), {},
       "{call}\n" + missing_report, 0},
      {"missing second image, velmark", FaceCommand::kVelmark,
       common({paths_["a"], missing, "--photo", photo_, "-v", "1"}), {},
       "{call}\n" + missing_report, 0},
      {"missing photo before a missing image", FaceCommand::kVelmark,
       common({missing, "--photo", no_photo, "-v", "1"}), {}, "{call}\n" + no_photo_report, 0},
      {"missing photo at Quiet", FaceCommand::kVelmark,
       common({paths_["a"], "--photo", no_photo, "-v", "Quiet"}), {}, no_photo_report, 0},
      {"status not OK", FaceCommand::kLiveDetect, common({paths_["a"], "-v", "3"}), denied,
       "{call}\n" + denied_report, 1},
      {"status not OK, velmark", FaceCommand::kVelmark,
       common({paths_["a"], "--photo", photo_}), denied, "{call}\n" + denied_report, 1},
      {"status not OK at Quiet", FaceCommand::kLiveDetect, common({paths_["a"], "-v", "0"}),
       denied, denied_report, 1},
      {"binary trailer", FaceCommand::kLiveDetect, common({paths_["a"]}), binary_trailer,
       "{call}\n" + live + "Response Trailers:\n  zeta: 1\n  alpha: 2\n" + binary_report, 1},
      {"binary trailer not fetched at Minimal", FaceCommand::kLiveDetect,
       common({paths_["a"], "-v", "1"}), binary_trailer, "{call}\n" + live, 1, 0},
      {"binary header", FaceCommand::kLiveDetect, common({paths_["a"], "-v", "Detailed"}),
       binary_header,
       "{call}\n" + live + "Response Trailers:\n  mid: m\nResponse Headers:\n  zeta: z\n" +
           binary_report,
       1},
      {"key not base64", FaceCommand::kLiveDetect,
       {"--host", host, "--clientid", kClientId, "--key", "not base64!", paths_["a"], "-v", "1"},
       {},
       "!Unhandled exception: zrv::text::InvalidBase64Error: The input is not a valid Base-64 "
       "string as it contains a non-base 64 character, more than two padding characters, or an "
       "illegal character among the padding characters.\n",
       0},
      {"unknown scheme", FaceCommand::kLiveDetect,
       {"--host", "foo://x", "--clientid", kClientId, "--key", key, paths_["a"], "-v", "1"}, {},
       "!Unhandled exception: zrv::transport::UnsupportedSchemeError: No address resolver "
       "configured for the scheme 'foo'.\n",
       0},
      {"bare host name", FaceCommand::kVelmark,
       {"--host", "localhost", "--clientid", kClientId, "--key", "not base64!", "--photo",
        no_photo, "-v", "1"},
       {},
       "!Unhandled exception: zrv::uri::UriFormatError: Invalid URI: The format of the URI "
       "could not be determined.\n",
       0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    service_.Reset();
    service_.SetMethod(MethodPath(test.command), test.answer);
    std::vector<std::string> args = {CommandName(test.command)};
    args.insert(args.end(), test.args.begin(), test.args.end());
    std::string transcript = test.transcript;
    if (transcript.starts_with("{call}")) transcript.replace(0, 6, CallLine(test.command));
    const Streams expected = FromTranscript(transcript);

    const ProcessResult result = RunZrv(args);
    EXPECT_EQ(result.exit_code, test.exit_code);
    EXPECT_EQ(result.out, expected.out);
    EXPECT_EQ(result.err, expected.err);
    EXPECT_EQ(service_.Calls().size(), test.calls);
  }
}

// Writes `size` bytes to `path` a chunk at a time, so that this process stays
// small: the peak memory of a child counts this process's size at the fork.
void WriteLargeFile(const std::string& path, size_t size) {
  std::string chunk(1 << 20, '\0');
  for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(i * 31 + 7);
  std::ofstream file(path, std::ios::binary);
  for (size_t written = 0; written < size; written += chunk.size()) {
    file.write(chunk.data(), static_cast<std::streamsize>(std::min(chunk.size(), size - written)));
  }
}

TEST_F(FaceRequestsTest, LargeImagePeaksBelowTwiceItsSizeAndABit) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's shadow memory and quarantine distort the peak";
#endif
  constexpr size_t kMiB = 1 << 20;
  constexpr size_t kImageSize = 50 * kMiB;
  const std::string path = (dir_.path() / "large.img").string();
  WriteLargeFile(path, kImageSize);

  const ProcessResult result = RunZrv(Args(FaceCommand::kLiveDetect, {path, "-v", "Quiet"}));
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_LT(static_cast<double>(result.max_rss_bytes), 2.2 * kImageSize + 40.0 * kMiB)
      << "peak " << result.max_rss_bytes / kMiB << " MiB";

  const auto requests = Requests<v1::LivenessDetectionRequest>();
  ASSERT_EQ(requests.size(), 1u);
  ASSERT_EQ(requests[0].live_images_size(), 1);
  EXPECT_EQ(requests[0].live_images(0).image().size(), kImageSize);
}

}  // namespace
}  // namespace zrv::testing
