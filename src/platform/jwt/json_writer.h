// Compact JSON objects for token headers and payloads.
//
// Members are written in the order they are added, with no blank or line
// break anywhere. Strings are escaped minimally: '"' and '\' get a backslash,
// the controls \b \t \n \f \r their short forms, every other character below
// U+0020 and U+007F a \uXXXX escape with upper-case hex digits. All other
// characters pass as they are, "<", ">", "&", "'" and "+" included. Input is
// taken as UTF-8; a byte sequence that is not valid UTF-8 is written as
// U+FFFD, so the output is always valid JSON in UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zrv::jwt {

class JsonObjectWriter {
 public:
  JsonObjectWriter();

  void AddString(std::string_view name, std::string_view value);
  void AddInteger(std::string_view name, int64_t value);

  // The object's text, closed. The writer is spent afterwards.
  std::string Finish() &&;

 private:
  void AddName(std::string_view name);

  std::string text_;
  bool empty_ = true;
};

// Appends `value` to `out` as a JSON string literal, quotes included.
void AppendJsonString(std::string& out, std::string_view value);

}  // namespace zrv::jwt
