// Adapts a typed callable to Command::Handler.
//
// Each parsed value is cast to the decayed parameter type: std::optional<T>
// is empty for an absent value, std::vector<T> is built from an argument's
// list. A value of the wrong type throws std::bad_any_cast when the handler
// is called.
#pragma once

#include <any>
#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/cmdline/command.h"

namespace zrv::cmdline {
namespace internal {

template <typename T>
struct ValueAs {
  static T From(const std::any& value) {
    return std::any_cast<const T&>(value);
  }
};

template <typename T>
struct ValueAs<std::optional<T>> {
  static std::optional<T> From(const std::any& value) {
    if (!value.has_value()) return std::nullopt;
    return ValueAs<T>::From(value);
  }
};

template <typename T>
struct ValueAs<std::vector<T>> {
  static std::vector<T> From(const std::any& value) {
    std::vector<T> list;
    for (const std::any& element :
         std::any_cast<const std::vector<std::any>&>(value)) {
      list.push_back(ValueAs<T>::From(element));
    }
    return list;
  }
};

}  // namespace internal

template <typename... Params>
Command::Handler BindHandler(std::function<void(Params...)> function) {
  return [function = std::move(function)](const std::vector<std::any>& values) {
    if (values.size() != sizeof...(Params)) {
      throw std::invalid_argument("The handler's parameters do not match its symbols.");
    }
    [&]<size_t... I>(std::index_sequence<I...>) {
      function(internal::ValueAs<std::decay_t<Params>>::From(values[I])...);
    }(std::index_sequence_for<Params...>{});
  };
}

}  // namespace zrv::cmdline
