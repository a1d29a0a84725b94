/*
 * Encodes bytes as padded base64 and decodes it back, mapping each 6-bit group to and from the
 * 64-character alphabet. Decoding stops at the first '=' and throws std::invalid_argument on any
 * other character outside the alphabet.
 */
#include "support/base64.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace zrv::testing {
namespace {

constexpr char kAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  throw std::invalid_argument("not base64: " + std::string(1, c));
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  // Four output characters per started group of three bytes: 4 input bytes reserve (4 + 2) / 3 * 4
  // = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t block = 0;
    for (size_t j = 0; j < 3; ++j) {
      block = (block << 8) | (j < n ? static_cast<unsigned char>(bytes[i + j]) : 0);
    }
    for (size_t j = 0; j < 4; ++j) {
      // A group of n real bytes yields n + 1 alphabet characters and then '=' for the rest, so a
      // final lone byte gives two characters and "==".
      out.push_back(j <= n ? kAlphabet[(block >> (18 - 6 * j)) & 63] : '=');
    }
  }
  return out;
}

std::string Base64Decode(std::string_view text) {
  std::string out;
  uint32_t block = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=') break;
    block = (block << 6) | static_cast<uint32_t>(Value(c));
    bits += 6;
    // A byte is emitted each time eight bits have gathered; fewer than eight bits left at the end
    // are dropped.
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((block >> bits) & 0xFF));
    }
  }
  return out;
}

}  // namespace zrv::testing
