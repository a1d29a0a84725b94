/*
 * Builds help as one string, section by section: each body is rendered into its own string and
 * AppendSection drops it when empty, so missing parts leave no heading. Row widths are counted in
 * characters through the UTF-8 helpers, and WrapText breaks cells and indented paragraphs at
 * blanks.
 */
#include "platform/cmdline/help_builder.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "platform/cmdline/builtin_options.h"
#include "platform/text/utf8.h"

namespace zrv::cmdline {
namespace {

constexpr std::string_view kIndent = "  ";

struct Row {
  std::string first;
  std::string second;
};

// No width means unlimited, marked by the largest size_t, which AppendRows tests for; zero or less
// counts as one column.
size_t Columns(std::optional<int> width) {
  if (!width) return std::numeric_limits<size_t>::max();
  return static_cast<size_t>(std::max(*width, 1));
}

// A name split into its prefix ("-", "--" or "/") and the rest.
struct SplitName {
  std::string prefix;
  std::string rest;
};

// "--" is tried before "-", so "--help" splits into "--" and "help"; a prefix needs text after it,
// so "-" alone keeps an empty prefix.
SplitName Split(const std::string& name) {
  for (std::string_view prefix : {"--", "-", "/"}) {
    if (name.size() > prefix.size() && name.starts_with(prefix)) {
      return {std::string(prefix), name.substr(prefix.size())};
    }
  }
  return {"", name};
}

// Casting to unsigned char keeps bytes above 127 within std::tolower's defined range.
bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
      });
}

// Names ordered by prefix, then by the rest ignoring case, without names
// whose rest an earlier name already shows.
std::string OptionNames(const Option& option) {
  std::vector<SplitName> names;
  for (const std::string& name : option.names()) names.push_back(Split(name));
  // Help's names sort to -?, -h, --help, /?, /h, since "-" sorts before "--" and '/' after '-';
  // the rests ? and h repeat, so the text is "-?, -h, --help".
  std::stable_sort(names.begin(), names.end(),
                   [](const SplitName& a, const SplitName& b) {
                     if (a.prefix != b.prefix) return a.prefix < b.prefix;
                     return LessIgnoringCase(a.rest, b.rest);
                   });
  std::string joined;
  std::vector<std::string> shown;
  for (const SplitName& name : names) {
    if (std::find(shown.begin(), shown.end(), name.rest) != shown.end()) {
      continue;
    }
    shown.push_back(name.rest);
    if (!joined.empty()) joined += ", ";
    joined += name.prefix + name.rest;
  }
  return joined;
}

// Only an option taking exactly one value gets a placeholder: its type's label, or its name()
// without prefix, so "--level" shows "<level>".
Row OptionRow(const Option& option) {
  Row row{OptionNames(option), option.description()};
  if (option.arity() == Option::Arity::kExactlyOne) {
    const std::string& label = option.type().label;
    row.first += " <" + (label.empty() ? Split(option.name()).rest : label) +
                 ">";
  }
  if (option.required()) row.first += " (REQUIRED)";
  // The factory is called here, so building help runs it for each option that also has a
  // formatter.
  if (option.default_factory() && option.type().format) {
    row.second +=
        " [default: " + option.type().format(option.default_factory()()) + "]";
  }
  return row;
}

std::string ArgumentUsage(const Argument& argument) {
  std::string usage = "<" + argument.name() + ">";
  if (argument.max_count() > 1) usage += "...";
  return "[" + usage + "]";
}

// commands must not be empty, since back() is read.
std::string UsageLine(const std::vector<const Command*>& commands) {
  std::string line;
  for (const Command* command : commands) {
    if (!line.empty()) line += ' ';
    line += command->name();
    for (const auto& argument : command->arguments()) {
      line += ' ' + ArgumentUsage(*argument);
    }
  }
  if (!commands.back()->commands().empty()) line += " [command]";
  line += " [options]";
  return line;
}

// 80 columns give pieces of at most 78 characters; at three columns or fewer the width falls to
// one.
void AppendIndented(const std::string& text, size_t columns,
                    std::string& out) {
  const size_t indent = kIndent.size();
  for (const std::string& part :
       WrapText(text, columns > indent + 1 ? columns - indent : 1)) {
    out.append(kIndent).append(part).push_back('\n');
  }
}

size_t WidestPart(const std::vector<Row>& rows, std::string Row::*column,
                  size_t wrap_width) {
  size_t widest = 0;
  for (const Row& row : rows) {
    for (const std::string& part : WrapText(row.*column, wrap_width)) {
      widest = std::max(widest, text::CountCharacters(part));
    }
  }
  return widest;
}

// If the natural widths plus both indents exceed the columns, the first column is capped at half
// the columns less one indent and rewrapped, and the second takes the rest: at 40 columns with
// natural widths 30 and 25, 59 exceeds 40, the cap is 18, and a rewrapped width of 16 leaves 20.
void AppendRows(const std::vector<Row>& rows, size_t columns,
                std::string& out) {
  const size_t unlimited = std::numeric_limits<size_t>::max();
  size_t first_width = WidestPart(rows, &Row::first, unlimited);
  size_t second_width = WidestPart(rows, &Row::second, unlimited);
  if (columns != unlimited &&
      first_width + second_width + 2 * kIndent.size() > columns) {
    const size_t half = columns / 2;
    const size_t first_max = half > kIndent.size() ? half - kIndent.size() : 1;
    if (first_width > first_max) {
      first_width = WidestPart(rows, &Row::first, first_max);
    }
    const size_t used = first_width + 2 * kIndent.size();
    second_width = columns > used ? columns - used : 1;
  }
  for (const Row& row : rows) {
    const std::vector<std::string> firsts = WrapText(row.first, first_width);
    const std::vector<std::string> seconds =
        WrapText(row.second, second_width);
    // A row takes as many lines as its longer column; a row with both cells empty prints nothing.
    const size_t lines = std::max(firsts.size(), seconds.size());
    for (size_t i = 0; i < lines; ++i) {
      const std::string& first = i < firsts.size() ? firsts[i] : "";
      out.append(kIndent).append(first);
      // Padding precedes only a second-column piece, so lines without one have no trailing blanks;
      // each first piece fits first_width, so the count cannot wrap.
      if (i < seconds.size() && !seconds[i].empty()) {
        out.append(first_width - text::CountCharacters(first), ' ')
            .append(kIndent)
            .append(seconds[i]);
      }
      out.push_back('\n');
    }
  }
}

void AppendSection(const std::string& heading, const std::string& body,
                   std::string& out) {
  if (body.empty()) return;
  out.append(heading).push_back('\n');
  out.append(body).push_back('\n');
}

}  // namespace

// Breaks at the last blank among the next width+1 characters and drops that blank: "hello world
// foo" at width 7 gives "hello", "world", "foo". With no such blank, width characters are cut;
// empty text gives no pieces.
std::vector<std::string> WrapText(const std::string& text, size_t width) {
  if (width == 0) width = 1;
  const std::vector<std::string_view> characters =
      text::SplitCharacters(text);
  // The text of characters [from, to).
  auto piece = [&](size_t from, size_t to) {
    // Relies on the character views lying in order inside text; callers always pass from < to.
    const char* begin = characters[from].data();
    const std::string_view last = characters[to - 1];
    return std::string(begin, last.data() + last.size());
  };
  std::vector<std::string> parts;
  size_t start = 0;
  while (characters.size() - start > width) {
    size_t blank = start + width;
    while (blank > start && characters[blank] != " ") --blank;
    if (blank > start) {
      parts.push_back(piece(start, blank));
      start = blank + 1;
    } else {
      parts.push_back(piece(start, start + width));
      start += width;
    }
  }
  if (start < characters.size()) {
    parts.push_back(piece(start, characters.size()));
  }
  return parts;
}

std::string HelpText(const std::vector<const Command*>& commands,
                     std::optional<int> width) {
  const size_t columns = Columns(width);
  const Command& command = *commands.back();
  std::string out;

  std::string description;
  if (!command.description().empty()) {
    AppendIndented(command.description(), columns, description);
  }
  AppendSection("Description:", description, out);

  std::string usage;
  AppendIndented(UsageLine(commands), columns, usage);
  AppendSection("Usage:", usage, out);

  std::vector<Row> argument_rows;
  for (const auto& argument : command.arguments()) {
    argument_rows.push_back({"<" + argument->name() + ">",
                             argument->description()});
  }
  std::string arguments;
  if (!argument_rows.empty()) AppendRows(argument_rows, columns, arguments);
  AppendSection("Arguments:", arguments, out);

  std::vector<Row> option_rows;
  // Only a one-command path is the root, so only the root's help lists version.
  for (const Option* option : AcceptedOptions(command, commands.size() == 1)) {
    option_rows.push_back(OptionRow(*option));
  }
  std::string options;
  AppendRows(option_rows, columns, options);
  AppendSection("Options:", options, out);

  std::vector<Row> command_rows;
  for (const auto& subcommand : command.commands()) {
    Row row{subcommand->name(), subcommand->description()};
    for (const auto& argument : subcommand->arguments()) {
      row.first += " <" + argument->name() + ">";
    }
    command_rows.push_back(std::move(row));
  }
  std::string subcommands;
  if (!command_rows.empty()) AppendRows(command_rows, columns, subcommands);
  AppendSection("Commands:", subcommands, out);
  // Every section ends in a blank line, so the text ends with two line ends.
  return out;
}

}  // namespace zrv::cmdline
