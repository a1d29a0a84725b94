/*
 * Builds the option and argument symbols. The Option constructor takes its arity from whether the
 * value type has an implicit value and refuses an empty name list. Flag then resets that arity to
 * none, and HasName compares a name exactly against every alias.
 */
#include "platform/cmdline/symbol.h"

#include <algorithm>
#include <stdexcept>

namespace zrv::cmdline {

Option::Option(std::vector<std::string> names, std::string description,
               ValueType type)
    : names_(std::move(names)),
      description_(std::move(description)),
      type_(std::move(type)),
      arity_(type_.implicit.has_value() ? Arity::kZeroOrOne
                                        : Arity::kExactlyOne) {
  // The check runs after all members are initialized, so a nameless option is refused here before
  // name() could read front() of an empty vector.
  if (names_.empty()) throw std::invalid_argument("An option needs a name.");
}

std::shared_ptr<Option> Option::Flag(std::vector<std::string> names,
                                     std::string description) {
  auto option = std::make_shared<Option>(std::move(names),
                                         std::move(description), ValueType{});
  // The arity is overridden after construction: an empty ValueType has no implicit value, so the
  // constructor chose kExactlyOne.
  option->arity_ = Arity::kNone;
  return option;
}

bool Option::HasName(const std::string& name) const {
  return std::find(names_.begin(), names_.end(), name) != names_.end();
}

Argument::Argument(std::string name, std::string description,
                   ValueType element_type, size_t max_count)
    : name_(std::move(name)),
      description_(std::move(description)),
      type_(std::move(element_type)),
      max_count_(max_count) {}

}  // namespace zrv::cmdline
