/*
 * Renders any protobuf message as one line of JSON-like text by reading it through reflection.
 * AppendMessage walks the fields in number order and asks IsMember whether each is off its
 * default. It hands each value or list element to AppendValue, which recurses into AppendMessage
 * for sub-messages. Names and string fields pass through AppendEscapedText, which decodes one
 * UTF-8 code point at a time and either copies its bytes or writes an escape.
 */
#include "protocol/diagnostic_text.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "protocol/number_text.h"
#include "platform/text/base64.h"
#include "platform/text/utf8.h"

namespace zrv::protocol {

namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;
using text::ReadUtf8;
using text::Utf8Step;

void AppendUnicodeEscape(char32_t unit, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.append("\\u");
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(unit >> shift) & 0xF]);
}

// Characters that are written as \uXXXX although they are printable in
// principle: format and separator characters that a reader would not see.
bool IsEscapedFormatCharacter(char32_t c) {
  return c == 0xAD || (c >= 0x600 && c <= 0x603) || c == 0x6DD || c == 0x70F ||
         c == 0x17B4 || c == 0x17B5 || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) ||
         (c >= 0x206A && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB);
}

// Returns false at the first ill-formed sequence, with the text before it already appended to
// `out`; both callers then throw, so DiagnosticText never returns that partial text.
bool AppendEscapedText(std::string_view text, std::string& out) {
  while (!text.empty()) {
    const Utf8Step step = ReadUtf8(text);
    if (!step.well_formed) return false;
    const char32_t c = step.code_point;
    switch (c) {
      case U'\b': out.append("\\b"); break;
      case U'\t': out.append("\\t"); break;
      case U'\n': out.append("\\n"); break;
      case U'\f': out.append("\\f"); break;
      case U'\r': out.append("\\r"); break;
      case U'"': out.append("\\\""); break;
      case U'\\': out.append("\\\\"); break;
      default:
        if (c < 0x20 || c == U'<' || c == U'>' || (c >= 0x7F && c <= 0x9F) ||
            IsEscapedFormatCharacter(c)) {
          AppendUnicodeEscape(c, out);
        } else if (c > 0xFFFF) {
          AppendUnicodeEscape(0xD800 + ((c - 0x10000) >> 10), out);
          AppendUnicodeEscape(0xDC00 + ((c - 0x10000) & 0x3FF), out);
        } else {
          // Other characters are copied as their original step.length bytes, not re-encoded.
          out.append(text.substr(0, step.length));
        }
    }
    text.remove_prefix(step.length);
  }
  return true;
}

// Member names and enumeration value names, which come from the schema.
std::string QuotedText(std::string_view text) {
  std::string quoted = "\"";
  if (!AppendEscapedText(text, quoted)) {
    throw std::invalid_argument("The text is not well-formed UTF-8.");
  }
  quoted.push_back('"');
  return quoted;
}

// NaN and the infinities have no JSON number form, so they are written as quoted words; finite
// values go to NumberText.
template <typename Float>
void AppendFloatingPoint(Float value, std::string& out) {
  if (std::isnan(value)) {
    out.append("\"NaN\"");
  } else if (std::isinf(value)) {
    out.append(value > 0 ? "\"Infinity\"" : "\"-Infinity\"");
  } else {
    out.append(NumberText(value));
  }
}

// Declared ahead because AppendValue recurses into sub-messages through it.
void AppendMessage(const Message& message, std::string& out);

// Element `index` of a repeated field, or a singular field's value when
// `index` is negative.
void AppendValue(const Message& message, const FieldDescriptor& field, int index,
                 std::string& out) {
  const Reflection& r = *message.GetReflection();
  const bool repeated = index >= 0;
  switch (field.cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
      out.append(std::to_string(repeated ? r.GetRepeatedInt32(message, &field, index)
                                         : r.GetInt32(message, &field)));
      break;
    case FieldDescriptor::CPPTYPE_UINT32:
      out.append(std::to_string(repeated ? r.GetRepeatedUInt32(message, &field, index)
                                         : r.GetUInt32(message, &field)));
      break;
    // 64-bit integers are quoted, as JSON readers keep only 53 bits of a number.
    case FieldDescriptor::CPPTYPE_INT64:
      out.append("\"" + std::to_string(repeated ? r.GetRepeatedInt64(message, &field, index)
                                                : r.GetInt64(message, &field)) + "\"");
      break;
    case FieldDescriptor::CPPTYPE_UINT64:
      out.append("\"" + std::to_string(repeated ? r.GetRepeatedUInt64(message, &field, index)
                                                : r.GetUInt64(message, &field)) + "\"");
      break;
    case FieldDescriptor::CPPTYPE_BOOL:
      out.append((repeated ? r.GetRepeatedBool(message, &field, index) : r.GetBool(message, &field))
                     ? "true"
                     : "false");
      break;
    case FieldDescriptor::CPPTYPE_ENUM: {
      const int number =
          repeated ? r.GetRepeatedEnumValue(message, &field, index) : r.GetEnumValue(message, &field);
      // FindValueByNumber gives null for a number the enumeration does not name, so a stored 7
      // with no name comes out as a bare 7.
      if (const auto* value = field.enum_type()->FindValueByNumber(number)) {
        out.append(QuotedText(value->name()));
      } else {
        out.append(std::to_string(number));
      }
      break;
    }
    case FieldDescriptor::CPPTYPE_DOUBLE:
      AppendFloatingPoint(
          repeated ? r.GetRepeatedDouble(message, &field, index) : r.GetDouble(message, &field), out);
      break;
    case FieldDescriptor::CPPTYPE_FLOAT:
      AppendFloatingPoint(
          repeated ? r.GetRepeatedFloat(message, &field, index) : r.GetFloat(message, &field), out);
      break;
    case FieldDescriptor::CPPTYPE_STRING: {
      // The reference may point into `scratch`, so scratch must outlive `value`.
      std::string scratch;
      const std::string& value = repeated
                                     ? r.GetRepeatedStringReference(message, &field, index, &scratch)
                                     : r.GetStringReference(message, &field, &scratch);
      out.push_back('"');
      // Bytes are base64 and are never checked as UTF-8, so only string fields can throw here.
      if (field.type() == FieldDescriptor::TYPE_BYTES) {
        out.append(text::EncodeBase64(value));
      } else if (!AppendEscapedText(value, out)) {
        throw std::invalid_argument("The text of field " + field.full_name() +
                                    " is not well-formed UTF-8.");
      }
      out.push_back('"');
      break;
    }
    case FieldDescriptor::CPPTYPE_MESSAGE:
      AppendMessage(
          repeated ? r.GetRepeatedMessage(message, &field, index) : r.GetMessage(message, &field),
          out);
      break;
  }
}

// A field with presence counts once it is set, even to zero, so an explicitly set 0 is shown; a
// field without presence counts only when it is off its zero value.
bool IsMember(const Message& message, const FieldDescriptor& field) {
  const Reflection& r = *message.GetReflection();
  if (field.is_repeated()) return r.FieldSize(message, &field) > 0;
  if (field.has_presence()) return r.HasField(message, &field);
  switch (field.cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32: return r.GetInt32(message, &field) != 0;
    case FieldDescriptor::CPPTYPE_INT64: return r.GetInt64(message, &field) != 0;
    case FieldDescriptor::CPPTYPE_UINT32: return r.GetUInt32(message, &field) != 0;
    case FieldDescriptor::CPPTYPE_UINT64: return r.GetUInt64(message, &field) != 0;
    case FieldDescriptor::CPPTYPE_BOOL: return r.GetBool(message, &field);
    case FieldDescriptor::CPPTYPE_ENUM: return r.GetEnumValue(message, &field) != 0;
    // Numeric tests: -0.0 is left out, NaN is shown.
    case FieldDescriptor::CPPTYPE_DOUBLE: return r.GetDouble(message, &field) != 0.0;
    case FieldDescriptor::CPPTYPE_FLOAT: return r.GetFloat(message, &field) != 0.0f;
    case FieldDescriptor::CPPTYPE_STRING: {
      std::string scratch;
      return !r.GetStringReference(message, &field, &scratch).empty();
    }
    case FieldDescriptor::CPPTYPE_MESSAGE: return r.HasField(message, &field);
  }
  return false;
}

void AppendMessage(const Message& message, std::string& out) {
  const auto* type = message.GetDescriptor();
  std::vector<const FieldDescriptor*> fields;
  fields.reserve(static_cast<std::size_t>(type->field_count()));
  for (int i = 0; i < type->field_count(); ++i) fields.push_back(type->field(i));
  // The descriptor lists fields in declaration order, so they are sorted by number; numbers are
  // unique, so the order is fixed. Only descriptor fields are visited, so unknown fields never
  // appear.
  std::sort(fields.begin(), fields.end(),
            [](const auto* a, const auto* b) { return a->number() < b->number(); });

  out.append("{ ");
  bool any = false;
  for (const FieldDescriptor* field : fields) {
    if (!IsMember(message, *field)) continue;
    if (any) out.append(", ");
    any = true;
    out.append(QuotedText(field->json_name()));
    out.append(": ");
    if (!field->is_repeated()) {
      AppendValue(message, *field, -1, out);
      continue;
    }
    // Empty lists never reach this point, so "[ ]" is never written; map fields, which reflection
    // presents as repeated entry messages, come out as lists of objects.
    out.append("[ ");
    const int count = message.GetReflection()->FieldSize(message, field);
    for (int i = 0; i < count; ++i) {
      if (i > 0) out.append(", ");
      AppendValue(message, *field, i, out);
    }
    out.append(" ]");
  }
  // With no members the output is "{ }", because the opening "{ " already holds the space; one
  // member a = 1 gives { "a": 1 }.
  out.append(any ? " }" : "}");
}

}  // namespace

std::string DiagnosticText(const Message& message) {
  std::string text;
  AppendMessage(message, text);
  return text;
}

}  // namespace zrv::protocol
