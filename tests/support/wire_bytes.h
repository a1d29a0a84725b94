// Byte strings in tests, written as hexadecimal pairs: "0A 05 01 02".
#pragma once

#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

namespace zrv::testing {

// Takes hex digits two at a time, skipping whitespace anywhere, so "0A 05" and "0A05" both give
// bytes 10 and 5; an unpaired last digit is dropped.
inline std::string Bytes(std::string_view hex) {
  std::string bytes;
  int pending = -1;
  for (char c : hex) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    const int digit = std::isdigit(static_cast<unsigned char>(c))
                          ? c - '0'
                          : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
    if (pending < 0) {
      pending = digit;
    } else {
      bytes.push_back(static_cast<char>(pending * 16 + digit));
      pending = -1;
    }
  }
  return bytes;
}

// The reverse of Bytes: uppercase pairs joined by single spaces, so Hex(Bytes("0a05")) is "0A 05".
inline std::string Hex(std::string_view bytes) {
  std::string hex;
  for (char c : bytes) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(c));
    if (!hex.empty()) hex.push_back(' ');
    hex.append(pair);
  }
  return hex;
}

}  // namespace zrv::testing
