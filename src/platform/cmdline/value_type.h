// How the text of a command-line value becomes a typed value.
//
// A ValueType converts one token into a value held in std::any, or refuses
// it; a refusal is a parse error that names the type by `name`. A type with
// an `implicit` value (booleans) makes its option's value optional: the option
// alone yields `implicit`, and the next token is taken only if it converts;
// a value joined to the option is converted like any other.
#pragma once

#include <any>
#include <functional>
#include <optional>
#include <string>

namespace zrv::cmdline {

struct ValueType {
  // Shown in conversion errors.
  std::string name;
  // Empty result: the text is not a value of this type.
  std::function<std::optional<std::any>(const std::string& text)> convert;
  // Value of a given option that carries no value; empty: a value is needed.
  std::any implicit;
  // Value of an absent option that has no default factory.
  std::any absent;
  // Value label in help, without the angle brackets; empty: derived from the
  // option's name.
  std::string label;
  // Renders a default value for help; empty: defaults are not shown.
  std::function<std::string(const std::any& value)> format;
};

// Text taken unchanged (std::string).
ValueType TextType();

// "true" or "false" in any letter case (bool); alone means true, absent false.
ValueType BooleanType();

// A non-empty path made absolute against the current working directory
// (std::filesystem::path); the file system is not consulted otherwise.
ValueType FileType();

}  // namespace zrv::cmdline
