#include "platform/jwt/json_writer.h"

#include <charconv>

namespace zrv::jwt {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

void AppendUnicodeEscape(std::string& out, unsigned char c) {
  constexpr char kHex[] = "0123456789ABCDEF";
  out.append("\\u00");
  out.push_back(kHex[c >> 4]);
  out.push_back(kHex[c & 0xF]);
}

// The UTF-8 sequence at the start of `s`, which starts with a byte of 0x80
// or above. An ill-formed sequence covers its maximal subpart (the longest
// prefix that could begin a well-formed sequence, at least one byte), which
// one U+FFFD replaces.
struct Utf8Sequence {
  size_t length;
  bool well_formed;
};

Utf8Sequence ScanSequence(std::string_view s) {
  const unsigned char lead = static_cast<unsigned char>(s[0]);
  size_t expected;
  unsigned char second_min = 0x80, second_max = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    expected = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    expected = 3;
    if (lead == 0xE0) second_min = 0xA0;  // no overlong forms
    if (lead == 0xED) second_max = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    expected = 4;
    if (lead == 0xF0) second_min = 0x90;  // no overlong forms
    if (lead == 0xF4) second_max = 0x8F;  // nothing above U+10FFFF
  } else {
    return {1, false};
  }
  size_t length = 1;
  while (length < expected && length < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[length]);
    const unsigned char min = length == 1 ? second_min : 0x80;
    const unsigned char max = length == 1 ? second_max : 0xBF;
    if (c < min || c > max) break;
    ++length;
  }
  return {length, length == expected};
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view value) {
  out.push_back('"');
  while (!value.empty()) {
    const unsigned char c = static_cast<unsigned char>(value.front());
    if (c >= 0x80) {
      const Utf8Sequence sequence = ScanSequence(value);
      if (sequence.well_formed) {
        out.append(value.substr(0, sequence.length));
      } else {
        out.append(kReplacementCharacter);
      }
      value.remove_prefix(sequence.length);
      continue;
    }
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\b': out.append("\\b"); break;
      case '\t': out.append("\\t"); break;
      case '\n': out.append("\\n"); break;
      case '\f': out.append("\\f"); break;
      case '\r': out.append("\\r"); break;
      default:
        if (c < 0x20 || c == 0x7F) {
          AppendUnicodeEscape(out, c);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
    value.remove_prefix(1);
  }
  out.push_back('"');
}

JsonObjectWriter::JsonObjectWriter() : text_("{") {}

void JsonObjectWriter::AddName(std::string_view name) {
  if (!empty_) text_.push_back(',');
  empty_ = false;
  AppendJsonString(text_, name);
  text_.push_back(':');
}

void JsonObjectWriter::AddString(std::string_view name, std::string_view value) {
  AddName(name);
  AppendJsonString(text_, value);
}

void JsonObjectWriter::AddInteger(std::string_view name, int64_t value) {
  AddName(name);
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  text_.append(digits, result.ptr);
}

std::string JsonObjectWriter::Finish() && {
  text_.push_back('}');
  return std::move(text_);
}

}  // namespace zrv::jwt
