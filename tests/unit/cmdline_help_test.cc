// Help layout: sections, option rows and wrapping at a given width.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/cmdline/help_builder.h"

namespace zrv::cmdline {
namespace {

// The fixture builds a root command "tool" with one subcommand "copy". It has a sources argument,
// a required target option with three aliases, a flag without a description, and a level option.
class HelpLayout : public ::testing::Test {
 protected:
  HelpLayout() {
    auto target = std::make_shared<Option>(
        std::vector<std::string>{"--target", "-t", "/t"},
        "Where the copies go.", TextType());
    // A required option shows "(REQUIRED)" after its names in help, as the expected texts show.
    target->SetRequired(true);
    auto level = std::make_shared<Option>(
        std::vector<std::string>{"--level"}, "How hard to try.", TextType());
    copy_->AddArgument(std::make_shared<Argument>(
        "sources", "Files to copy, in order.", FileType(), 10));
    copy_->AddOption(target);
    copy_->AddOption(std::make_shared<Option>(
        std::vector<std::string>{"--dry-run"}, "", BooleanType()));
    copy_->AddOption(level);
    root_->AddCommand(copy_);
  }

  // Member initializers run before the constructor body, so both commands exist when the
  // constructor adds to them.
  std::shared_ptr<Command> root_ =
      std::make_shared<Command>("tool", "Copies files between places.");
  std::shared_ptr<Command> copy_ = std::make_shared<Command>(
      "copy", "Copies the sources to the target, verifying every copy.");
};

// With no width, every row stays on one line and descriptions align two spaces after the widest
// names column. The /t alias is not listed, and the row without a description has no second
// column.
TEST_F(HelpLayout, UnlimitedWidthKeepsRowsWhole) {
  EXPECT_EQ(HelpText({root_.get(), copy_.get()}, std::nullopt),
            "Description:\n"
            "  Copies the sources to the target, verifying every copy.\n"
            "\n"
            "Usage:\n"
            "  tool copy [<sources>...] [options]\n"
            "\n"
            "Arguments:\n"
            "  <sources>  Files to copy, in order.\n"
            "\n"
            "Options:\n"
            "  -t, --target <target> (REQUIRED)  Where the copies go.\n"
            "  --dry-run\n"
            "  --level <level>                   How hard to try.\n"
            "  -?, -h, --help                    Show help and usage "
            "information\n"
            "\n");
  // Root help lists subcommands with their arguments and adds --version, which the subcommand's
  // help leaves out.
  EXPECT_EQ(HelpText({root_.get()}, std::nullopt),
            "Description:\n"
            "  Copies files between places.\n"
            "\n"
            "Usage:\n"
            "  tool [command] [options]\n"
            "\n"
            "Options:\n"
            "  --version       Show version information\n"
            "  -?, -h, --help  Show help and usage information\n"
            "\n"
            "Commands:\n"
            "  copy <sources>  Copies the sources to the target, verifying "
            "every copy.\n"
            "\n");
}

TEST_F(HelpLayout, NarrowWidthWrapsBothColumnsAtBlanks) {
  // At width 30, description and usage lines wrap within 28 columns after their indent. In the
  // options table the names take 12 columns and descriptions the last 14; continuation lines keep
  // each column's start.
  EXPECT_EQ(HelpText({root_.get(), copy_.get()}, 30),
            "Description:\n"
            "  Copies the sources to the\n"
            "  target, verifying every\n"
            "  copy.\n"
            "\n"
            "Usage:\n"
            "  tool copy [<sources>...]\n"
            "  [options]\n"
            "\n"
            "Arguments:\n"
            "  <sources>  Files to copy, in\n"
            "             order.\n"
            "\n"
            "Options:\n"
            "  -t, --target  Where the\n"
            "  <target>      copies go.\n"
            "  (REQUIRED)\n"
            "  --dry-run\n"
            "  --level       How hard to\n"
            "  <level>       try.\n"
            "  -?, -h,       Show help and\n"
            "  --help        usage\n"
            "                information\n"
            "\n");
}

// Columns count characters: "é" is two bytes but one column, and a name
// with many of them must not wrap early nor misalign the second column.
TEST(HelpLayoutInCharacters, WrapsAndPadsByCharacters) {
  auto root = std::make_shared<Command>("ééééééééééé", "");
  auto check = std::make_shared<Command>("healthcheck",
                                         "Appelle l'API de santé gRPC.");
  auto host = std::make_shared<Option>(std::vector<std::string>{"--hôte"},
                                       "Adresse du service à appeler.",
                                       TextType());
  host->SetRequired(true);
  check->AddOption(host);
  root->AddCommand(check);
  // The usage line is 35 characters but 46 bytes, so it stays whole at width 40 only because width
  // counts characters.
  EXPECT_EQ(HelpText({root.get(), check.get()}, 40),
            "Description:\n"
            "  Appelle l'API de santé gRPC.\n"
            "\n"
            "Usage:\n"
            "  ééééééééééé healthcheck [options]\n"
            "\n"
            "Options:\n"
            "  --hôte <hôte>   Adresse du service à\n"
            "  (REQUIRED)      appeler.\n"
            "  -?, -h, --help  Show help and usage\n"
            "                  information\n"
            "\n");
}

// Each case gives text and width, then the expected lines. Words are packed while they fit; a word
// too long for the width starts a new line and is cut into width-sized pieces, as "ab abcdefgh" at
// 4 shows. Empty text gives no lines.
TEST(WrapText, BreaksAtBlanksAndCutsLongWords) {
  const std::pair<std::pair<std::string, size_t>, std::vector<std::string>>
      cases[] = {
          {{"", 5}, {}},
          {{"ab cd", 5}, {"ab cd"}},
          {{"a bb ccc", 4}, {"a bb", "ccc"}},
          {{"a bb ccc", 3}, {"a", "bb", "ccc"}},
          {{"abcdefgh", 3}, {"abc", "def", "gh"}},
          {{"ab abcdefgh", 4}, {"ab", "abcd", "efgh"}},
          // Characters, not bytes; a long word is cut between characters,
          // and each byte of an ill-formed part counts as one.
          {{"àé îõ", 5}, {"àé îõ"}},
          {{"àé îõ", 4}, {"àé", "îõ"}},
          {{"ééééé", 2}, {"éé", "éé", "é"}},
          {{"a\xff\xfe b", 3}, {"a\xff\xfe", "b"}},
      };
  for (const auto& [input, parts] : cases) {
    EXPECT_EQ(WrapText(input.first, input.second), parts)
        << "'" << input.first << "' at " << input.second;
  }
}

}  // namespace
}  // namespace zrv::cmdline
