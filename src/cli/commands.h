// The handlers of the three subcommands and the output level they share.
//
// A handler runs its command to the end and returns, or throws; it catches
// nothing. The entry point turns a return into exit code 0 and an escaping
// exception into the failure report and exit code 1.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zrv::cli {

// Any 32-bit number is a valid level; commands only compare it with the
// thresholds below, so negatives act as kQuiet and 3 and up as kDetailed.
enum class Verbosity : int32_t {
  kQuiet = 0,
  kMinimal = 1,
  kNormal = 2,
  kDetailed = 3,
  kDiagnostic = 4,
};

inline bool AboveQuiet(Verbosity v) { return static_cast<int32_t>(v) >= 1; }
inline bool AboveMinimal(Verbosity v) { return static_cast<int32_t>(v) >= 2; }
inline bool AboveNormal(Verbosity v) { return static_cast<int32_t>(v) >= 3; }

// `livedetect`: sends the images to LivenessDetection and prints the verdict.
void LiveDetectionAsync(const std::string& host, const std::string& client_id,
                        const std::string& key,
                        const std::vector<std::filesystem::path>& files,
                        const std::optional<std::string>& tag,
                        Verbosity verbosity);

// `velmark`: sends the images and the ID photo to Velmark and prints the
// verdict.
void VelmarkAsync(const std::string& host, const std::string& client_id,
                  const std::string& key,
                  const std::vector<std::filesystem::path>& files,
                  bool disable_live, const std::optional<std::string>& tag,
                  const std::filesystem::path& photo, Verbosity verbosity);

// `healthcheck`: asks the standard health service about "liveness" and, from
// kDetailed up, "readiness".
void HealthCheckAsync(const std::string& host, Verbosity verbosity);

}  // namespace zrv::cli
