// Near matches offered for an unmatched token.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/cmdline/suggestions.h"

namespace zrv::cmdline {
namespace {

// EditDistance works on decoded characters, so "é" against "e" is one substitution, while each
// byte of a broken sequence such as "\xe2\x82" counts as a character of its own, giving 2. "ab" to
// "ba" costs 2, so swapping neighbours is not one edit.
TEST(EditDistance, CountsInsertionsDeletionsAndSubstitutions) {
  const struct {
    std::string a, b;
    size_t distance;
  } cases[] = {
      {"", "abc", 3},
      {"abc", "", 3},
      {"kitten", "sitting", 3},
      {"livedetct", "livedetect", 1},
      {"Help", "help", 1},
      {"ab", "ba", 2},
      // Characters, not bytes; each byte of an ill-formed part is one.
      {"vélmárk", "velmark", 2},
      {"--höśt", "--host", 2},
      {"é", "è", 1},
      {"日本", "", 2},
      {"\xe2\x82", "", 2},
      {"a\xff", "a\xfe", 1},
  };
  for (const auto& [a, b, distance] : cases) {
    EXPECT_EQ(EditDistance(a, b), distance) << "'" << a << "' to '" << b << "'";
  }
}

// Four sibling commands under "tool"; only the first, "stop", gets the option named both
// "--verbose" and "-V".
class SuggestionRanking : public ::testing::Test {
 protected:
  SuggestionRanking() {
    for (const char* name : {"stop", "status", "start", "stats"}) {
      root_->AddCommand(std::make_shared<Command>(name, ""));
    }
    root_->commands().front()->AddOption(std::make_shared<Option>(
        std::vector<std::string>{"--verbose", "-V"}, "", TextType()));
  }
  const Command& stop() const { return *root_->commands().front(); }

  std::shared_ptr<Command> root_ = std::make_shared<Command>("tool", "");
};

// For "stat", "stats" and "start" are one edit away while "status" and "stop" are two; only the
// one-edit names are expected, and "stats" leads because it shares four leading characters against
// three.
TEST_F(SuggestionRanking, KeepsTheNearestLongestPrefixFirst) {
  using Names = std::vector<std::string>;
  EXPECT_EQ(Suggestions(*root_, true, "stat"), (Names{"stats", "start"}));
  EXPECT_EQ(Suggestions(*root_, true, "stopp"), (Names{"stop"}));
  EXPECT_EQ(Suggestions(*root_, true, "xyzxyz"), Names{});
  // Four edits away is too far.
  EXPECT_EQ(Suggestions(*root_, true, "stopxxxx"), Names{});
  // Help and version count on the root only, by their nearest name.
  EXPECT_EQ(Suggestions(*root_, true, "-help"), (Names{"--help"}));
  EXPECT_EQ(Suggestions(*root_, true, "--versio"), (Names{"--version"}));
  // The flag false marks "stop" as not the root, so no help name is offered there.
  EXPECT_EQ(Suggestions(stop(), false, "-help"), Names{});
  // Letter case counts as an edit: "-v" is one substitution from "-V".
  EXPECT_EQ(Suggestions(stop(), false, "-v"), (Names{"-V"}));
  EXPECT_EQ(Suggestions(stop(), false, "--verbos"), (Names{"--verbose"}));
}

}  // namespace
}  // namespace zrv::cmdline
