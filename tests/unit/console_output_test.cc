/*
 * These tests check what the console dump functions write. Each call runs inside Capture, which
 * sends standard output and error to files and records any escaping exception and whether it is a
 * BinaryMetadataError. Metadata entries and every title go to standard output, job error lines go
 * to standard error, and image properties are written one per line. An empty input writes nothing,
 * not even the title.
 */
#include "cli/console_output.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "support/standard_streams.h"

namespace {

using zrv::transport::Metadata;
using JobErrors = google::protobuf::RepeatedPtrField<zorvik::services::v1::JobError>;

struct Captured {
  std::string out;
  std::string err;
  std::optional<std::string> failure;  // what() of an escaping exception
  bool binary_metadata_failure = false;
};

// Runs `action` with the standard streams redirected to files, and notes
// what an escaping exception said.
Captured Capture(const std::function<void()>& action) {
  Captured captured;
  const zrv::testing::StandardStreams streams = zrv::testing::CaptureStandardStreams([&] {
    // The exception is caught inside the captured action, so whatever was written before the throw
    // still comes back in `out` and `err`.
    try {
      action();
    } catch (const std::exception& e) {
      captured.failure = e.what();
      captured.binary_metadata_failure =
          dynamic_cast<const zrv::cli::BinaryMetadataError*>(&e) != nullptr;
    }
  });
  captured.out = streams.out;
  captured.err = streams.err;
  return captured;
}

// Builds a repeated JobError field from code and message pairs, in the order given.
JobErrors MakeErrors(std::initializer_list<std::pair<std::string, std::string>> list) {
  JobErrors errors;
  for (const auto& [code, message] : list) {
    auto* error = errors.Add();
    error->set_error_code(code);
    error->set_message(message);
  }
  return errors;
}

TEST(DumpMetadata, PrintsTitleAndEntriesOnStandardOutput) {
  struct Case {
    const char* name;
    Metadata metadata;
    std::string out;
    std::optional<std::string> failure;
  } cases[] = {
      {"empty list", {}, "", std::nullopt},
      {"two entries",
       {{"content-type", "application/grpc"}, {"x-empty", ""}},
       "Response Trailers:\n  content-type: application/grpc\n  x-empty: \n",
       std::nullopt},
      {"binary second entry",
       {{"a", "1"}, {"trace-bin", "\x01\x02"}, {"b", "2"}},
       "Response Trailers:\n  a: 1\n",
       "Cannot access string value of a binary metadata entry"},
      {"binary first entry",
       {{"trace-bin", ""}},
       "Response Trailers:\n",
       "Cannot access string value of a binary metadata entry"},
  };
  // The binary cases expect output to stop at the binary entry. Entries before it are printed, the
  // title appears even when the first entry is binary, and no later entry is written.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Captured captured =
        Capture([&] { zrv::cli::DumpMetadata(c.metadata, "Response Trailers"); });
    EXPECT_EQ(captured.out, c.out);
    EXPECT_EQ(captured.err, "");
    EXPECT_EQ(captured.failure, c.failure);
    // The failure must be a BinaryMetadataError exactly when a failure is expected.
    EXPECT_EQ(captured.binary_metadata_failure, c.failure.has_value());
  }
}

TEST(DumpErrors, TitleOnStandardOutputErrorsOnStandardError) {
  struct Case {
    const char* name;
    JobErrors errors;
    std::string out;
    std::string err;
  } cases[] = {
      {"no errors", MakeErrors({}), "", ""},
      {"two errors",
       MakeErrors({{"E1001", "Face not found"}, {"E2002", "Image too small"}}),
       "Errors:\n",
       "  E1001: Face not found\n  E2002: Image too small\n"},
      {"empty code and message", MakeErrors({{"", ""}}), "Errors:\n", "  : \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Captured captured = Capture([&] { zrv::cli::DumpErrors(c.errors); });
    EXPECT_EQ(captured.out, c.out);
    EXPECT_EQ(captured.err, c.err);  // redirected: no colour codes
    EXPECT_EQ(captured.failure, std::nullopt);
  }
}

TEST(DumpImageProperties, OneLinePerElement) {
  google::protobuf::RepeatedPtrField<zorvik::services::v1::ImageProperties> list;
  EXPECT_EQ(Capture([&] { zrv::cli::DumpImageProperties(list); }).out, "");

  // Three elements: one with rotated set, one left new, one with a quality score. Each prints only
  // its set fields under camel-case names, and the new one prints "{ }".
  list.Add()->set_rotated(90);
  list.Add();
  list.Add()->set_quality_score(0.5);
  const Captured captured = Capture([&] { zrv::cli::DumpImageProperties(list); });
  EXPECT_EQ(captured.out,
            "ImageProperties: { \"rotated\": 90 }\n"
            "ImageProperties: { }\n"
            "ImageProperties: { \"qualityScore\": 0.5 }\n");
  EXPECT_EQ(captured.err, "");
}

}  // namespace
