// The options and arguments that a command accepts.
//
// One Option or Argument object may be added to several commands; its
// identity, not its name, ties a parsed value to the handler that asks for
// it. Symbols are immutable once the command tree is built.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/cmdline/value_type.h"

namespace zrv::cmdline {

class Symbol {
 public:
  virtual ~Symbol() = default;
};

class Option : public Symbol {
 public:
  enum class Arity { kNone, kZeroOrOne, kExactlyOne };

  // `names` holds at least one name, matched exactly; the first is the name
  // that errors show. The option takes one value, or zero or one when `type`
  // has an implicit value.
  Option(std::vector<std::string> names, std::string description,
         ValueType type);

  // An option that takes no value; it is only present or absent.
  static std::shared_ptr<Option> Flag(std::vector<std::string> names,
                                      std::string description);

  void SetRequired(bool required) { required_ = required; }
  // Asked once per parse for the value of the absent option; help shows it.
  void SetDefault(std::function<std::any()> factory) {
    default_factory_ = std::move(factory);
  }

  const std::vector<std::string>& names() const { return names_; }
  const std::string& name() const { return names_.front(); }
  const std::string& description() const { return description_; }
  const ValueType& type() const { return type_; }
  Arity arity() const { return arity_; }
  bool required() const { return required_; }
  const std::function<std::any()>& default_factory() const {
    return default_factory_;
  }
  bool HasName(const std::string& name) const;

 private:
  std::vector<std::string> names_;
  std::string description_;
  ValueType type_;
  Arity arity_;
  bool required_ = false;
  std::function<std::any()> default_factory_;
};

// A list of zero to `max_count` values; its parsed value is a
// std::vector<std::any> of converted elements in command-line order.
class Argument : public Symbol {
 public:
  Argument(std::string name, std::string description, ValueType element_type,
           size_t max_count);

  const std::string& name() const { return name_; }
  const std::string& description() const { return description_; }
  const ValueType& type() const { return type_; }
  size_t max_count() const { return max_count_; }

 private:
  std::string name_;
  std::string description_;
  ValueType type_;
  size_t max_count_;
};

}  // namespace zrv::cmdline
