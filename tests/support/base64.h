// Standard base64 with padding, for the fake service's config and log.
#pragma once

#include <string>
#include <string_view>

namespace zrv::testing {

std::string Base64Encode(std::string_view bytes);

// Throws std::invalid_argument on a character outside the alphabet.
std::string Base64Decode(std::string_view text);

}  // namespace zrv::testing
