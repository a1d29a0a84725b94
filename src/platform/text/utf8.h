// Reading UTF-8 one character at a time, with the ill-formed parts marked.
//
// Well-formed UTF-8 is that of the Unicode Standard: no overlong forms, no
// surrogates, nothing above U+10FFFF. Where the text is ill-formed, a step
// covers one maximal ill-formed subsequence (the longest start of a valid
// sequence, or one byte), the unit that becomes one U+FFFD on repair.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zrv::text {

struct Utf8Step {
  char32_t code_point;  // U+FFFD when the step is ill-formed
  std::size_t length;   // bytes covered, at least 1
  bool well_formed;
};

// Reads the character at the start of `text`, which must not be empty.
Utf8Step ReadUtf8(std::string_view text);

bool IsWellFormedUtf8(std::string_view text);

// `text` cut into its characters, as views into it: each well-formed
// character is one piece, and so is each byte of an ill-formed part.
std::vector<std::string_view> SplitCharacters(std::string_view text);

// The number of pieces that SplitCharacters makes of `text`.
std::size_t CountCharacters(std::string_view text);

// `text` with each maximal ill-formed subsequence replaced by U+FFFD.
std::string ReplaceIllFormedUtf8(std::string_view text);

}  // namespace zrv::text
