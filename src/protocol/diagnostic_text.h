// The one-line diagnostic text of a protobuf message, a JSON object.
//
// "{ ", the members joined by ", ", " }", or "{ }" without members. Members
// are the fields in field-number order that are not at their default (a
// sub-message when present, a double when unequal to 0.0, so -0.0 is left
// out), each as its JSON name in quotes, ": " and the value: integers in
// decimal; "true"; enumerations as their schema name in quotes, or as the
// number when the enumeration does not name it; finite doubles as NumberText,
// others as "NaN", "Infinity", "-Infinity" in quotes; strings quoted with
// control, markup and invisible characters escaped as \uXXXX (lower-case hex,
// surrogate pairs above U+FFFF); bytes as padded base64 in quotes; lists as
// "[ ", the elements joined by ", ", " ]"; sub-messages by the same rules.
// Unknown fields are never shown. Independent of the locale.
//
// Throws std::invalid_argument when a string field holds ill-formed UTF-8,
// which the decoder never leaves behind.
#pragma once

#include <string>

#include <google/protobuf/message.h>

namespace zrv::protocol {

std::string DiagnosticText(const google::protobuf::Message& message);

}  // namespace zrv::protocol
