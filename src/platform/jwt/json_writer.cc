/*
 * Builds a compact JSON object text one member at a time. Each Add call writes a comma if needed,
 * then the escaped name, a colon and the value into one growing string. Finish appends the closing
 * brace and moves the text out, so it must be the last call.
 */
#include "platform/jwt/json_writer.h"

#include <charconv>

#include "platform/text/utf8.h"

namespace zrv::jwt {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

void AppendUnicodeEscape(std::string& out, unsigned char c) {
  constexpr char kHex[] = "0123456789ABCDEF";
  out.append("\\u00");
  out.push_back(kHex[c >> 4]);
  out.push_back(kHex[c & 0xF]);
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view value) {
  out.push_back('"');
  while (!value.empty()) {
    const unsigned char c = static_cast<unsigned char>(value.front());
    // A non-ASCII byte starts a whole sequence read by ReadUtf8. A well-formed character is copied
    // raw, and an ill-formed part of step.length bytes becomes one U+FFFD.
    if (c >= 0x80) {
      const text::Utf8Step step = text::ReadUtf8(value);
      out.append(step.well_formed ? value.substr(0, step.length) : kReplacementCharacter);
      value.remove_prefix(step.length);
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
  // empty_ records whether any member has been written, so the comma goes before every member
  // except the first.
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
  // 24 characters hold any int64_t in decimal, which needs at most 20 with the minus sign, so
  // to_chars cannot run out of room.
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  text_.append(digits, result.ptr);
}

std::string JsonObjectWriter::Finish() && {
  text_.push_back('}');
  return std::move(text_);
}

}  // namespace zrv::jwt
