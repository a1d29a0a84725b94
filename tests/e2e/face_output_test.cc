// What `zrv livedetect` and `zrv velmark` print of a call's result, on which
// stream and in which order, run against the fake service.
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/face_command_fixture.h"

namespace zrv::testing {
namespace {

using transport::Metadata;

v1::ImageProperties Rotated(int degrees) {
  v1::ImageProperties properties;
  properties.set_rotated(degrees);
  return properties;
}

void AddError(google::protobuf::RepeatedPtrField<v1::JobError>& errors, const std::string& code,
              const std::string& message) {
  v1::JobError* error = errors.Add();
  error->set_error_code(code);
  error->set_message(message);
}

// A response with every part that some level prints: one job error, one image
// properties element, and (in the method) two headers and two trailers.
FakeMethod FullAnswer(FaceCommand command) {
  FakeMethod method;
  method.headers = {{"zeta", "z"}, {"alpha", "a"}};
  method.trailers = {{"mid", "m"}, {"alpha", "t"}};
  if (command == FaceCommand::kLiveDetect) {
    v1::LivenessDetectionResponse response;
    response.set_status(v1::CANCELLED);
    response.set_live(true);
    response.set_liveness_score(0.968);
    AddError(*response.mutable_errors(), "E1", "bad light");
    *response.add_image_properties() = Rotated(90);
    method.response = response.SerializeAsString();
  } else {
    v1::VelmarkResponse response;
    response.set_verification_level(v1::VelmarkResponse::LEVEL_3);
    response.set_verification_score(0.5);
    response.set_liveness_score(0.125);
    AddError(*response.mutable_errors(), "E1", "bad light");
    *response.add_image_properties() = Rotated(90);
    *response.mutable_photo_properties() = Rotated(180);  // never printed
    method.response = response.SerializeAsString();
  }
  return method;
}

class FaceOutputTest : public FaceCommandTest {};

TEST_F(FaceOutputTest, EachVerbosityPrintsItsLinesOnTheirStreams) {
  const std::string kNormal =
      "!  E1: bad light\n"
      "Response Trailers:\n"
      "  mid: m\n"
      "  alpha: t\n";
  const std::string kDetailed = kNormal +
                                "Response Headers:\n"
                                "  zeta: z\n"
                                "  alpha: a\n"
                                "ImageProperties: { \"rotated\": 90 }\n";
  struct Case {
    FaceCommand command;
    std::string verbosity;
    std::string transcript;  // after the verdict lines, which come with Minimal
    bool verdict;
  };
  const Case cases[] = {
      {FaceCommand::kLiveDetect, "-1", "", false},
      {FaceCommand::kLiveDetect, "0", "", false},
      {FaceCommand::kLiveDetect, "1", "!  E1: bad light\n", true},
      {FaceCommand::kLiveDetect, "2", kNormal, true},
      {FaceCommand::kLiveDetect, "3", kDetailed, true},
      {FaceCommand::kLiveDetect, "4", kDetailed, true},
      {FaceCommand::kLiveDetect, "7", kDetailed, true},
      {FaceCommand::kVelmark, "-1", "", false},
      {FaceCommand::kVelmark, "0", "", false},
      {FaceCommand::kVelmark, "1", "!  E1: bad light\n", true},
      {FaceCommand::kVelmark, "2", kNormal, true},
      {FaceCommand::kVelmark, "3", kDetailed, true},
      {FaceCommand::kVelmark, "4", kDetailed, true},
      {FaceCommand::kVelmark, "7", kDetailed, true},
  };
  const std::string image = WriteFile("a.img", "A");
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(CommandName(test.command)) + " -v " + test.verbosity);
    std::string transcript;
    if (test.verdict) {
      transcript = CallLine(test.command) + "\n" +
                   (test.command == FaceCommand::kLiveDetect
                        ? "Server response: Cancelled\nLive: True (0.97)\n"
                        : "Server response: Succeeded\nVerificationLevel: Level3 (0.5)\n"
                          "Live: False (0.12)\n") +
                   "Errors:\n" + test.transcript;
    }
    const Streams expected = FromTranscript(transcript);
    const std::vector<std::string> args = Args(test.command, {image, "-v", test.verbosity});

    service_.Reset();
    service_.SetMethod(MethodPath(test.command), FullAnswer(test.command));
    const ProcessResult apart = RunZrv(args);
    EXPECT_EQ(apart.exit_code, 0) << apart.err;
    EXPECT_EQ(apart.out, expected.out);
    EXPECT_EQ(apart.err, expected.err);
    EXPECT_EQ(service_.Calls().size(), 1u);  // also at Quiet

    ProcessOptions merged;
    merged.merge_streams = true;
    const ProcessResult together = RunZrv(args, merged);
    EXPECT_EQ(together.exit_code, 0);
    EXPECT_EQ(together.out, expected.merged);
  }
}

TEST_F(FaceOutputTest, VerdictForms) {
  struct Case {
    std::string name;
    FaceCommand command;
    std::string verbosity;
    FakeMethod answer;
    std::string transcript;  // after the call line
  };
  auto live = [](int status, bool is_live, double score) {
    v1::LivenessDetectionResponse response;
    response.set_status(static_cast<v1::JobStatus>(status));
    response.set_live(is_live);
    response.set_liveness_score(score);
    return Answer(response);
  };
  auto velmark = [](int level, double score) {
    v1::VelmarkResponse response;
    response.set_verification_level(static_cast<v1::VelmarkResponse::AccuracyLevel>(level));
    response.set_verification_score(score);
    response.set_live(true);
    response.set_liveness_score(0.375);
    return Answer(response);
  };
  FakeMethod faulted;
  {
    v1::VelmarkResponse response;
    response.set_status(v1::FAULTED);
    AddError(*response.mutable_errors(), "NoFace", "No face found in image 2.");
    AddError(*response.mutable_errors(), "", "");
    faulted.response = response.SerializeAsString();
  }
  v1::VelmarkResponse special;
  special.set_verification_level(v1::VelmarkResponse::LEVEL_1);
  special.set_verification_score(std::numeric_limits<double>::quiet_NaN());
  special.set_liveness_score(-std::numeric_limits<double>::infinity());
  FakeMethod three_properties;
  {
    v1::LivenessDetectionResponse response;
    *response.add_image_properties() = Rotated(0);
    *response.add_image_properties() = Rotated(-90);
    response.add_image_properties()->set_quality_score(0.25);
    three_properties.response = response.SerializeAsString();
    three_properties.headers = {{"zeta", ""}, {"alpha", "x y"}, {"mid", "3"}};
  }
  const Case cases[] = {
      {"status 7", FaceCommand::kLiveDetect, "1", live(7, false, 1),
       "Server response: 7\nLive: False (1.00)\n"},
      {"faulted", FaceCommand::kLiveDetect, "1", live(v1::FAULTED, false, 0.968),
       "Server response: Faulted\nLive: False (0.97)\n"},
      {"F2 ties go to even", FaceCommand::kLiveDetect, "1", live(0, true, 0.125),
       "Server response: Succeeded\nLive: True (0.12)\n"},
      {"level 9, score 1", FaceCommand::kVelmark, "1", velmark(9, 1),
       "Server response: Succeeded\nVerificationLevel: 9 (1)\nLive: True (0.38)\n"},
      {"level 5, score 0.00001", FaceCommand::kVelmark, "1", velmark(5, 0.00001),
       "Server response: Succeeded\nVerificationLevel: Level5 (1E-05)\nLive: True (0.38)\n"},
      {"not recognized, score 0.5", FaceCommand::kVelmark, "1", velmark(0, 0.5),
       "Server response: Succeeded\nVerificationLevel: NotRecognized (0.5)\nLive: True (0.38)\n"},
      {"special values", FaceCommand::kVelmark, "1", Answer(special),
       "Server response: Succeeded\nVerificationLevel: Level1 (NaN)\nLive: False (-Infinity)\n"},
      {"faulted with two job errors", FaceCommand::kVelmark, "1", faulted,
       "Server response: Faulted\nVerificationLevel: NotRecognized (0)\nLive: False (0.00)\n"
       "Errors:\n!  NoFace: No face found in image 2.\n!  : \n"},
      {"three image properties", FaceCommand::kLiveDetect, "3", three_properties,
       "Server response: Succeeded\nLive: False (0.00)\n"
       "Response Headers:\n  zeta: \n  alpha: x y\n  mid: 3\n"
       "ImageProperties: { }\nImageProperties: { \"rotated\": -90 }\n"
       "ImageProperties: { \"qualityScore\": 0.25 }\n"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    service_.Reset();
    service_.SetMethod(MethodPath(test.command), test.answer);
    const ProcessResult result = RunZrv(Args(test.command, {"-v", test.verbosity}));
    const Streams expected = FromTranscript(CallLine(test.command) + "\n" + test.transcript);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, expected.out);
    EXPECT_EQ(result.err, expected.err);
  }
}

TEST_F(FaceOutputTest, CallLineNamesTheAuthority) {
  struct Case {
    std::string address;
    std::string authority;
    bool served;  // by the fake service; the others fail after the call line
  };
  const std::string port = std::to_string(service_.port());
  const std::string tls_port = std::to_string(service_.tls_port());
  const Case cases[] = {
      {"http://127.0.0.1:" + port, "127.0.0.1:" + port, true},
      {"http://user:secret@127.0.0.1:" + port + "/some/path?q=1", "127.0.0.1:" + port, true},
      {"https://localhost:" + tls_port, "localhost:" + tls_port, true},
      {"HTTPS://LOCALHOST:" + tls_port + "/", "localhost:" + tls_port, true},
      {"http://localhost:80", "localhost", false},
      {"http://localhost", "localhost", false},
      {"https://localhost:443", "localhost", false},
      {"https://localhost", "localhost", false},
  };
  ProcessOptions trusted;
  trusted.env = service_.TrustEnvironment();
  for (const Case& test : cases) {
    SCOPED_TRACE(test.address);
    service_.Reset();
    service_.SetMethod(kLivenessDetectionPath, {});
    const ProcessResult result =
        RunZrv(Args(FaceCommand::kLiveDetect, {"-v", "1"}, test.address, ""), trusted);
    const std::string call_line = "Calling LivenessDetection at " + test.authority + "...\n";
    if (test.served) {
      EXPECT_EQ(result.exit_code, 0) << result.err;
      EXPECT_EQ(result.out, call_line + EmptyResponseVerdict(FaceCommand::kLiveDetect));
      EXPECT_EQ(service_.Calls().size(), 1u);
    } else {
      EXPECT_EQ(result.exit_code, 1);
      EXPECT_EQ(result.out, call_line);
      EXPECT_EQ(result.err.rfind("Unhandled exception: ", 0), 0u) << result.err;
    }
  }
}

TEST_F(FaceOutputTest, JobErrorsAreRedOnlyOnATerminal) {
  v1::LivenessDetectionResponse response;
  response.set_status(v1::FAULTED);
  AddError(*response.mutable_errors(), "E1", "first");
  AddError(*response.mutable_errors(), "E2", "second");
  service_.SetMethod(kLivenessDetectionPath, Answer(response));
  const std::vector<std::string> args = Args(FaceCommand::kLiveDetect, {"-v", "1"});
  const std::string out = CallLine(FaceCommand::kLiveDetect) +
                          "\nServer response: Faulted\nLive: False (0.00)\nErrors:\n";

  ProcessOptions terminal;
  terminal.error_on_terminal = true;
  const ProcessResult on_terminal = RunZrv(args, terminal);
  EXPECT_EQ(on_terminal.exit_code, 0);
  EXPECT_EQ(on_terminal.out, out);
  EXPECT_EQ(on_terminal.err, "\x1b[91m  E1: first\x1b[0m\n\x1b[91m  E2: second\x1b[0m\n");

  const ProcessResult redirected = RunZrv(args);
  EXPECT_EQ(redirected.exit_code, 0);
  EXPECT_EQ(redirected.out, out);
  EXPECT_EQ(redirected.err, "  E1: first\n  E2: second\n");
}

TEST_F(FaceOutputTest, FailureReportIsRedOnlyOnATerminal) {
  const std::vector<std::string> args = {"livedetect", "--host", service_.HttpAddress(),
                                         "--clientid", kClientId, "--key", "abc"};
  ProcessOptions terminal;
  terminal.error_on_terminal = true;
  const ProcessResult on_terminal = RunZrv(args, terminal);
  EXPECT_EQ(on_terminal.exit_code, 1);
  EXPECT_EQ(on_terminal.err.rfind("\x1b[91mUnhandled exception: ", 0), 0u) << on_terminal.err;
  EXPECT_TRUE(on_terminal.err.ends_with("\x1b[0m\n")) << on_terminal.err;

  const ProcessResult redirected = RunZrv(args);
  EXPECT_EQ(redirected.exit_code, 1);
  EXPECT_EQ(redirected.err.rfind("Unhandled exception: ", 0), 0u) << redirected.err;
  EXPECT_EQ(redirected.err.find('\x1b'), std::string::npos) << redirected.err;
}

// A console that refuses lines ends the run with exit code 1, never an abort:
// a job-error line that cannot be written fails the command, and a failure
// report that cannot be written is dropped.
TEST_F(FaceOutputTest, UnwritableStandardErrorEndsWithExitCodeOne) {
  v1::LivenessDetectionResponse response;
  AddError(*response.mutable_errors(), "E1", "first");
  service_.SetMethod(kLivenessDetectionPath, Answer(response));
  const std::string verdict_and_title = CallLine(FaceCommand::kLiveDetect) +
                                        "\nServer response: Succeeded\nLive: False (0.00)\nErrors:\n";
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string out;  // what standard output got before the failure
  };
  const Case cases[] = {
      {"job-error line", Args(FaceCommand::kLiveDetect, {"-v", "1"}), verdict_and_title},
      {"failure report",
       {"livedetect", "--host", "not a uri", "--clientid", kClientId, "--key", ValidKey()},
       ""},
      {"parse errors", {"livedetect"}, ""},
  };
  for (const Case& test : cases) {
    for (const char* error_file : {"/dev/full", "-"}) {
      SCOPED_TRACE(test.name + " with standard error " + error_file);
      ProcessOptions options;
      options.error_file = error_file;
      const ProcessResult result = RunZrv(test.args, options);
      EXPECT_EQ(result.exit_code, 1);
      EXPECT_EQ(result.out, test.out);
    }
  }
}

}  // namespace
}  // namespace zrv::testing
