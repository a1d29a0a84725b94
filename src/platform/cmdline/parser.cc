/*
 * Parsing is one-shot state: Run reads tokens into subcommand descents, option occurrences and
 * per-command argument lists, distributes the argument tokens, sets the help and version flags,
 * converts and checks unless help was asked, then adds the version-conflict and unmatched-token
 * messages. Options are looked up only among those the current command accepts, so an outer
 * command's option is not recognised after a subcommand name.
 */
#include "platform/cmdline/parser.h"

#include <algorithm>
#include <optional>

#include "platform/cmdline/builtin_options.h"

namespace zrv::cmdline {
namespace {

// Every occurrence of one option, merged.
struct GivenOption {
  const Option* option;
  std::string typed_name;  // as first typed
  // Raw texts from every occurrence; ConvertOptions reports more than one as an error.
  std::vector<std::string> values;
};

// An argument token with its place on the command line.
struct PlacedToken {
  // Index into args, used to restore line order among unmatched tokens of different commands.
  size_t position;
  std::string text;
};

class Parsing {
 public:
  // args is held by reference and must outlive the object.
  Parsing(const Command& root, const std::vector<std::string>& args)
      : args_(args) {
    result_.commands.push_back(&root);
  }

  ParseResult Run() {
    ReadTokens();
    DistributeArguments();
    result_.help_requested = Given(HelpOption()) != nullptr;
    result_.version_requested = Given(VersionOption()) != nullptr;
    // Read only together with version_requested.
    result_.version_alone = !root_part_has_more_;
    // With help asked, values stay empty and errors get only the messages added below.
    if (!result_.help_requested) {
      CheckCommandAndRequiredOptions();
      ConvertOptions();
      ConvertArguments();
    }
    if (result_.version_requested && root_part_has_more_) {
      result_.errors.push_back(Given(VersionOption())->typed_name +
                               " option cannot be combined with other "
                               "arguments.");
    }
    for (const std::string& token : result_.unmatched_tokens) {
      result_.errors.push_back("Unrecognized command or argument '" + token +
                               "'.");
    }
    return std::move(result_);
  }

 private:
  const Command& current() const { return *result_.commands.back(); }
  bool at_root() const { return result_.commands.size() == 1; }

  const Option* FindOption(const std::string& name) const {
    for (const Option* option : AcceptedOptions(current(), at_root())) {
      if (option->HasName(name)) return option;
    }
    return nullptr;
  }

  // given_ holds one entry per option however often it is typed, so an identity search suffices.
  GivenOption* Given(const Option& option) {
    for (GivenOption& given : given_) {
      if (given.option == &option) return &given;
    }
    return nullptr;
  }

  // The first occurrence fixes typed_name: "-h --help" keeps "-h".
  GivenOption& Occurrence(const Option& option, const std::string& typed) {
    if (GivenOption* given = Given(option)) return *given;
    given_.push_back(GivenOption{&option, typed, {}});
    return given_.back();
  }

  // Tokens go to the command current when read, so in "tool x sub y" x belongs to tool and y to
  // sub.
  void AddArgumentToken(size_t position, std::string text) {
    argument_tokens_[&current()].push_back({position, std::move(text)});
  }

  void ReadTokens() {
    bool only_arguments = false;
    for (size_t i = 0; i < args_.size(); ++i) {
      const std::string& token = args_[i];
      if (only_arguments) {
        AddArgumentToken(i, token);
        continue;
      }
      // The "--" itself is dropped; after it even subcommand and option names are arguments of the
      // current command.
      if (token == "--") {
        only_arguments = true;
        continue;
      }
      // Subcommand names are checked before option names, so a subcommand wins a shared name.
      if (const Command* command = current().FindCommand(token)) {
        if (at_root()) root_part_has_more_ = true;
        result_.commands.push_back(command);
        continue;
      }
      std::string name = token;
      std::optional<std::string> joined;
      const Option* option = FindOption(name);
      if (option == nullptr) {
        // Exact names are tried first; then the text before the first ':' or '=', so "--level=3"
        // gives "--level" and "3", and "--a:b=c" gives "--a" and "b=c".
        const size_t split = token.find_first_of(":=");
        if (split != std::string::npos) {
          option = FindOption(token.substr(0, split));
          if (option != nullptr) {
            name = token.substr(0, split);
            joined = token.substr(split + 1);
          }
        }
      }
      if (option == nullptr) {
        // Unknown tokens, option-like ones too, become arguments and may end up unmatched.
        AddArgumentToken(i, token);
        continue;
      }
      if (at_root() && option != &VersionOption()) root_part_has_more_ = true;
      GivenOption& given = Occurrence(*option, name);
      switch (option->arity()) {
        case Option::Arity::kNone:
          // With no value taken, joined text becomes an argument token: "--name=x" adds "x".
          if (joined) AddArgumentToken(i, *joined);
          break;
        case Option::Arity::kZeroOrOne:
          // A joined value is the option's own, converted like any other;
          // the next token is taken only when it converts.
          if (joined) {
            given.values.push_back(*joined);
          } else if (i + 1 < args_.size() &&
                     option->type().convert(args_[i + 1])) {
            // The next token is consumed whenever it converts, even if it also names a subcommand
            // or option; it is converted again later.
            given.values.push_back(args_[++i]);
          }
          break;
        case Option::Arity::kExactlyOne:
          if (joined) {
            given.values.push_back(*joined);
          } else if (i + 1 < args_.size()) {
            // Taken whatever it is, even "--" or a subcommand name; at the end of args nothing is
            // taken and ConvertOptions reports the missing value.
            given.values.push_back(args_[++i]);
          }
          break;
      }
    }
  }

  // Hands each command's argument tokens to its arguments in order; what
  // none of them can hold is unmatched.
  void DistributeArguments() {
    std::vector<PlacedToken> unmatched;
    // Each argument takes tokens greedily up to its max_count: with maxima 2 and 1, tokens a b c
    // give a and b to the first and c to the second, and a fourth would be unmatched.
    for (const Command* command : result_.commands) {
      std::vector<PlacedToken>& tokens = argument_tokens_[command];
      size_t next = 0;
      for (const auto& argument : command->arguments()) {
        std::vector<std::string>& taken = argument_values_[argument.get()];
        while (next < tokens.size() && taken.size() < argument->max_count()) {
          taken.push_back(tokens[next++].text);
        }
      }
      unmatched.insert(unmatched.end(), tokens.begin() + next, tokens.end());
    }
    // Unmatched tokens were collected command by command; sorting by position restores their order
    // on the line.
    std::stable_sort(unmatched.begin(), unmatched.end(),
                     [](const PlacedToken& a, const PlacedToken& b) {
                       return a.position < b.position;
                     });
    for (PlacedToken& token : unmatched) {
      result_.unmatched_tokens.push_back(std::move(token.text));
    }
  }

  void CheckCommandAndRequiredOptions() {
    // An innermost command without a handler needed a subcommand after it.
    if (!current().handler()) {
      result_.errors.push_back("Required command was not provided.");
    }
    for (const Command* command : result_.commands) {
      for (const auto& option : command->options()) {
        if (option->required() && Given(*option) == nullptr) {
          result_.errors.push_back("Option '" + option->name() +
                                   "' is required.");
        }
      }
    }
  }

  void ConvertOptions() {
    for (const GivenOption& given : given_) {
      const Option& option = *given.option;
      if (option.arity() == Option::Arity::kNone) continue;
      // Each occurrence appended a value, so "-l 1 -l 2" is reported as expecting a single
      // argument with 2 provided, under the first-typed name.
      if (given.values.size() > 1) {
        result_.errors.push_back("Option '" + given.typed_name +
                                 "' expects a single argument but " +
                                 std::to_string(given.values.size()) +
                                 " were provided.");
      } else if (given.values.empty()) {
        if (option.arity() == Option::Arity::kExactlyOne) {
          result_.errors.push_back("Required argument missing for option: '" +
                                   given.typed_name + "'.");
        } else {
          // Given without a value, an option with an implicit value gets type().implicit.
          result_.values[&option] = option.type().implicit;
        }
      } else if (auto value = option.type().convert(given.values.front())) {
        result_.values[&option] = std::move(*value);
      } else {
        result_.errors.push_back("Cannot parse argument '" +
                                 given.values.front() + "' for option '" +
                                 option.name() + "' as expected type '" +
                                 option.type().name + "'.");
      }
    }
    // Only options never given get a value here: the factory's result if set, else type().absent,
    // on every named command.
    for (const Command* command : result_.commands) {
      for (const auto& option : command->options()) {
        if (Given(*option) != nullptr) continue;
        result_.values[option.get()] = option->default_factory()
                                           ? option->default_factory()()
                                           : option->type().absent;
      }
    }
  }

  // An argument's first bad text stops its conversion, giving one error per argument; the texts
  // converted before it are still stored, and an argument with no tokens gets an empty list.
  void ConvertArguments() {
    for (const Command* command : result_.commands) {
      for (const auto& argument : command->arguments()) {
        std::vector<std::any> converted;
        for (const std::string& text : argument_values_[argument.get()]) {
          auto value = argument->type().convert(text);
          if (!value) {
            result_.errors.push_back("Cannot parse argument '" + text +
                                     "' as expected type '" +
                                     argument->type().name + "'.");
            break;
          }
          converted.push_back(std::move(*value));
        }
        result_.values[argument.get()] = std::move(converted);
      }
    }
  }

  const std::vector<std::string>& args_;
  ParseResult result_;
  std::vector<GivenOption> given_;  // in order of first appearance
  std::map<const Command*, std::vector<PlacedToken>> argument_tokens_;
  std::map<const Argument*, std::vector<std::string>> argument_values_;
  // Set by a subcommand name or any option but version read at the root; argument tokens leave it
  // unset.
  bool root_part_has_more_ = false;
};

}  // namespace

// A symbol with no entry gives an empty std::any, which ValueAs of std::optional turns into
// nullopt.
std::vector<std::any> ParseResult::HandlerValues() const {
  std::vector<std::any> handler_values;
  for (const auto& symbol : command().handler_symbols()) {
    const auto found = values.find(symbol.get());
    handler_values.push_back(found == values.end() ? std::any()
                                                   : found->second);
  }
  return handler_values;
}

ParseResult Parse(const Command& root, const std::vector<std::string>& args) {
  return Parsing(root, args).Run();
}

}  // namespace zrv::cmdline
