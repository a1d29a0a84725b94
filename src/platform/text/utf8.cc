#include "platform/text/utf8.h"

namespace zrv::text {

namespace {

constexpr char32_t kReplacement = U'\uFFFD';
constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

}  // namespace

// Decodes one UTF-8 character, and the other functions here loop over it. Validation stops at the
// first ill-formed step, splitting cuts ill-formed parts byte by byte, and repair writes one
// U+FFFD per ill-formed step.
Utf8Step ReadUtf8(std::string_view text) {
  // text[0] is read without a check, so callers must pass non-empty text, as each loop in this
  // file does.
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return {lead, 1, true};

  // The number of continuation bytes and the range that the first of them
  // must fall in; the others are always 80..BF.
  std::size_t continuations = 0;
  unsigned char first_low = 0x80;
  unsigned char first_high = 0xBF;
  char32_t code_point = 0;
  if (InRange(lead, 0xC2, 0xDF)) {
    continuations = 1;
    code_point = lead & 0x1F;
  } else if (InRange(lead, 0xE0, 0xEF)) {
    continuations = 2;
    code_point = lead & 0x0F;
    if (lead == 0xE0) first_low = 0xA0;   // no overlong forms
    if (lead == 0xED) first_high = 0x9F;  // no surrogates
  } else if (InRange(lead, 0xF0, 0xF4)) {
    continuations = 3;
    code_point = lead & 0x07;
    if (lead == 0xF0) first_low = 0x90;   // no overlong forms
    if (lead == 0xF4) first_high = 0x8F;  // nothing above U+10FFFF
  } else {
    return {kReplacement, 1, false};
  }

  // For E0 A0 80, the first continuation must lie in A0..BF and the second in 80..BF, giving
  // U+0800. A failure at position i returns length i, so E0 A0 41 is a two-byte ill-formed step
  // and 41 is read next.
  for (std::size_t i = 1; i <= continuations; ++i) {
    const bool first = i == 1;
    // Running out of bytes counts like a bad continuation, so a sequence truncated at the end of
    // the text is one ill-formed step.
    if (i >= text.size() ||
        !InRange(static_cast<unsigned char>(text[i]), first ? first_low : 0x80,
                 first ? first_high : 0xBF)) {
      return {kReplacement, i, false};
    }
    code_point = (code_point << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
  }
  return {code_point, continuations + 1, true};
}

bool IsWellFormedUtf8(std::string_view text) {
  while (!text.empty()) {
    const Utf8Step step = ReadUtf8(text);
    if (!step.well_formed) return false;
    text.remove_prefix(step.length);
  }
  return true;
}

std::vector<std::string_view> SplitCharacters(std::string_view text) {
  std::vector<std::string_view> characters;
  characters.reserve(text.size());
  while (!text.empty()) {
    const Utf8Step step = ReadUtf8(text);
    // An ill-formed step is cut to one byte here: E0 A0 41 splits into the three pieces E0, A0 and
    // 41, while ReplaceIllFormedUtf8 turns E0 A0 into a single U+FFFD.
    const std::size_t length = step.well_formed ? step.length : 1;
    characters.push_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return characters;
}

std::size_t CountCharacters(std::string_view text) {
  return SplitCharacters(text).size();
}

std::string ReplaceIllFormedUtf8(std::string_view text) {
  std::string repaired;
  repaired.reserve(text.size() + 2);
  while (!text.empty()) {
    const Utf8Step step = ReadUtf8(text);
    if (step.well_formed) {
      repaired.append(text.substr(0, step.length));
    } else {
      repaired.append(kReplacementUtf8);
    }
    text.remove_prefix(step.length);
  }
  return repaired;
}

}  // namespace zrv::text
