/*
 * Decodes base64 with a compile-time table that maps each byte to its six-bit value, to a skip
 * marker for blanks, or to an invalid marker. Encoding goes through OpenSSL's EVP_EncodeBlock. The
 * URL-safe form is derived from that result by stripping padding and swapping two characters.
 */
#include "platform/text/base64.h"

#include <openssl/evp.h>

#include <array>
#include <cstdint>

namespace zrv::text {
namespace {

constexpr int8_t kSkip = -2;
constexpr int8_t kInvalid = -1;
constexpr char kPad = '=';

// Every byte starts invalid, then the 64 alphabet characters get their index and the four blanks
// get kSkip. '=' stays invalid in the table and is recognized by direct comparison in the decoder.
constexpr std::array<int8_t, 256> MakeDecodeTable() {
  std::array<int8_t, 256> table{};
  for (auto& entry : table) entry = kInvalid;
  constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (size_t i = 0; i < kAlphabet.size(); ++i) {
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
  }
  for (char blank : {' ', '\t', '\r', '\n'}) {
    table[static_cast<unsigned char>(blank)] = kSkip;
  }
  return table;
}

constexpr std::array<int8_t, 256> kDecodeTable = MakeDecodeTable();

}  // namespace

InvalidBase64Error::InvalidBase64Error()
    : std::invalid_argument(
          "The input is not a valid Base-64 string as it contains a non-base 64 "
          "character, more than two padding characters, or an illegal character "
          "among the padding characters.") {}

std::string DecodeBase64(std::string_view text) {
  // First pass: the significant characters, with padding only at the end.
  std::string symbols;
  symbols.reserve(text.size());
  size_t padding = 0;
  for (const char c : text) {
    const int8_t value = kDecodeTable[static_cast<unsigned char>(c)];
    if (value == kSkip) continue;
    // This test must come before the invalid test, because '=' is kInvalid in the table. Once
    // padding has been seen, any later data symbol throws, so "QQ=A" is refused.
    if (c == kPad) {
      ++padding;
      symbols.push_back(c);
      continue;
    }
    if (value == kInvalid || padding > 0) throw InvalidBase64Error();
    symbols.push_back(static_cast<char>(value));
  }
  // Checked on the symbols with blanks removed: "QQ==" passes with padding 2, while "QQ=" fails on
  // its length of three.
  if (symbols.size() % 4 != 0 || padding > 2) throw InvalidBase64Error();

  const size_t data_symbols = symbols.size() - padding;
  std::string bytes;
  bytes.reserve(data_symbols * 3 / 4);
  uint32_t bits = 0;
  int bit_count = 0;
  // Each symbol adds six bits, and a byte is emitted whenever eight are pending. For "QQ==" the
  // two data symbols give 12 bits: one byte 0x41 is emitted and the 4 leftover bits are dropped.
  for (size_t i = 0; i < data_symbols; ++i) {
    bits = (bits << 6) | static_cast<uint32_t>(symbols[i]);
    bit_count += 6;
    if (bit_count >= 8) {
      bit_count -= 8;
      bytes.push_back(static_cast<char>((bits >> bit_count) & 0xFF));
    }
  }
  return bytes;
}

std::string EncodeBase64(std::string_view bytes) {
  // Four characters are reserved per started group of three bytes, plus one because
  // EVP_EncodeBlock writes a terminating NUL. Its returned length excludes the NUL, so the resize
  // removes it.
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');  // room for NUL
  const int length = EVP_EncodeBlock(
      reinterpret_cast<unsigned char*>(text.data()),
      reinterpret_cast<const unsigned char*>(bytes.data()),
      static_cast<int>(bytes.size()));
  text.resize(static_cast<size_t>(length));
  return text;
}

std::string EncodeBase64Url(std::string_view bytes) {
  std::string text = EncodeBase64(bytes);
  while (!text.empty() && text.back() == kPad) text.pop_back();
  for (char& c : text) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  return text;
}

}  // namespace zrv::text
