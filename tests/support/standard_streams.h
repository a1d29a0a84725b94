// Runs code in this process with standard output and standard error sent to
// files, as when a shell redirects them, and gives back what it wrote.
#pragma once

#include <functional>
#include <string>

namespace zrv::testing {

struct StandardStreams {
  std::string out;
  std::string err;
};

// The streams are restored before an exception escaping `action` is rethrown.
StandardStreams CaptureStandardStreams(const std::function<void()>& action);

}  // namespace zrv::testing
