// A command of a command tree: name, description, subcommands, options,
// arguments and the handler that runs when the command is chosen.
//
// Children are kept in the order in which they were added; that order is the
// order of help rows and of error messages.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/cmdline/symbol.h"

namespace zrv::cmdline {

class Command {
 public:
  // Receives the parsed values of the bound symbols, in their order. Returns
  // when the command ran to its end; throws on failure.
  using Handler = std::function<void(const std::vector<std::any>& values)>;

  Command(std::string name, std::string description);

  void AddCommand(std::shared_ptr<Command> command);
  void AddOption(std::shared_ptr<Option> option);
  void AddArgument(std::shared_ptr<Argument> argument);
  void SetHandler(std::vector<std::shared_ptr<const Symbol>> symbols,
                  Handler handler);

  const std::string& name() const { return name_; }
  const std::string& description() const { return description_; }
  const std::vector<std::shared_ptr<Command>>& commands() const {
    return commands_;
  }
  const std::vector<std::shared_ptr<Option>>& options() const {
    return options_;
  }
  const std::vector<std::shared_ptr<Argument>>& arguments() const {
    return arguments_;
  }
  const std::vector<std::shared_ptr<const Symbol>>& handler_symbols() const {
    return handler_symbols_;
  }
  const Handler& handler() const { return handler_; }

  // The direct subcommand with exactly this name, or null.
  const Command* FindCommand(const std::string& name) const;

 private:
  std::string name_;
  std::string description_;
  std::vector<std::shared_ptr<Command>> commands_;
  std::vector<std::shared_ptr<Option>> options_;
  std::vector<std::shared_ptr<Argument>> arguments_;
  std::vector<std::shared_ptr<const Symbol>> handler_symbols_;
  Handler handler_;
};

}  // namespace zrv::cmdline
