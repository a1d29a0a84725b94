/*
 * Holds a command's children in vectors appended in call order; duplicates are kept, and
 * FindCommand returns the first subcommand added under a name.
 */
#include "platform/cmdline/command.h"

namespace zrv::cmdline {

Command::Command(std::string name, std::string description)
    : name_(std::move(name)), description_(std::move(description)) {}

void Command::AddCommand(std::shared_ptr<Command> command) {
  commands_.push_back(std::move(command));
}

void Command::AddOption(std::shared_ptr<Option> option) {
  options_.push_back(std::move(option));
}

void Command::AddArgument(std::shared_ptr<Argument> argument) {
  arguments_.push_back(std::move(argument));
}

// Replaces any earlier handler; the order of symbols is the order of values the handler receives.
void Command::SetHandler(std::vector<std::shared_ptr<const Symbol>> symbols,
                         Handler handler) {
  handler_symbols_ = std::move(symbols);
  handler_ = std::move(handler);
}

const Command* Command::FindCommand(const std::string& name) const {
  for (const auto& command : commands_) {
    if (command->name() == name) return command.get();
  }
  return nullptr;
}

}  // namespace zrv::cmdline
