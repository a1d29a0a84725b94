// What the zrv command tree hands to its handlers, and the Verbosity values
// that the command line accepts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/command_tree.h"
#include "cli/verbosity_value.h"
#include "platform/cmdline/parser.h"

namespace zrv::cli {
namespace {

// A path under the current directory shows as "$/rest".
std::string Show(const std::filesystem::path& path) {
  // The trailing "/" makes only paths inside the directory match; the rest is kept as written, so
  // "$/missing/../b.jpg" shows that nothing is normalised.
  const std::string cwd = std::filesystem::current_path().string() + "/";
  const std::string text = path.string();
  return text.starts_with(cwd) ? "$/" + text.substr(cwd.size()) : text;
}

std::string Show(const std::vector<std::filesystem::path>& files) {
  std::string text = "[";
  // After "[" the text has one character, so a space goes before every file but the first.
  for (const auto& file : files) text += (text.size() > 1 ? " " : "") + Show(file);
  return text + "]";
}

std::string Show(const std::optional<std::string>& tag) {
  // Quoting tells an empty tag, shown as '', apart from an absent one, shown as none.
  return tag ? "'" + *tag + "'" : "none";
}

std::string Show(Verbosity verbosity) {
  // Printed as a number so that values outside the named members, such as 7 or -1, show as they
  // came.
  return std::to_string(static_cast<int32_t>(verbosity));
}

// Parses `args` and runs the chosen handler, which describes what it got.
std::string Received(const std::vector<std::string>& args) {
  std::string received;
  CommandHandlers handlers;
  handlers.live_detection = [&](const std::string& host,
                                const std::string& client_id,
                                const std::string& key,
                                const std::vector<std::filesystem::path>& files,
                                const std::optional<std::string>& tag,
                                Verbosity verbosity) {
    received = "livedetect " + host + " " + client_id + " " + key + " " +
               Show(files) + " tag=" + Show(tag) + " v=" + Show(verbosity);
  };
  handlers.velmark = [&](const std::string& host, const std::string& client_id,
                         const std::string& key,
                         const std::vector<std::filesystem::path>& files,
                         bool disable_live,
                         const std::optional<std::string>& tag,
                         const std::filesystem::path& photo,
                         Verbosity verbosity) {
    received = "velmark " + host + " " + client_id + " " + key + " " +
               Show(files) + " disablelive=" + (disable_live ? "true" : "false") +
               " tag=" + Show(tag) + " photo=" + Show(photo) +
               " v=" + Show(verbosity);
  };
  handlers.health_check = [&](const std::string& host, Verbosity verbosity) {
    received = "healthcheck " + host + " v=" + Show(verbosity);
  };
  // The tree is built on each call with handlers that capture `received` by reference, and it is
  // dropped before this function returns.
  const auto root = BuildCommandTree("zrv", handlers);
  const auto result = cmdline::Parse(*root, args);
  // Only the first parse error is reported, and no handler runs in that case.
  if (!result.errors.empty()) return "error: " + result.errors.front();
  // Runs the chosen command's handler with the values the parse produced; that handler fills
  // `received`.
  result.command().handler()(result.HandlerValues());
  return received;
}

// Puts host, client id and key first, so each case lists only the tokens it is about.
std::vector<std::string> Live(std::vector<std::string> more) {
  std::vector<std::string> args = {"livedetect", "--host", "h", "--clientid",
                                   "c", "--key", "k"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The same for velmark, which also gets a photo.
std::vector<std::string> Velmark(std::vector<std::string> more) {
  std::vector<std::string> args = {"velmark", "--host", "h", "--clientid",
                                   "c", "--key", "k", "--photo", "p.jpg"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

struct Case {
  std::vector<std::string> args;
  std::string received;
};

// Verbosity shows 2 whenever no -v is given, and "--challenge" fills the tag. A bool option takes
// the next token only if it reads as a bool ("FALSE"); otherwise, as with "maybe", that token
// becomes a file and the option is true.
TEST(CommandTree, HandlersReceiveConvertedValues) {
  const Case cases[] = {
      // Files interleaved with options keep their order.
      {{"livedetect", "a.jpg", "--host", "h", "b.jpg", "--clientid", "c",
        "--key", "k", "c.jpg"},
       "livedetect h c k [$/a.jpg $/b.jpg $/c.jpg] tag=none v=2"},
      // A value is the next token, whatever it looks like.
      {{"livedetect", "--key", "-v", "--host", "-h", "--clientid", "--", "x"},
       "livedetect -h -- -v [$/x] tag=none v=2"},
      {Live({"--", "-x.jpg", "--host"}),
       "livedetect h c k [$/-x.jpg $/--host] tag=none v=2"},
      {Live({"/data/a.jpg", "missing/../b.jpg"}),
       "livedetect h c k [/data/a.jpg $/missing/../b.jpg] tag=none v=2"},
      {Live({"--challenge", " up "}),
       "livedetect h c k [] tag=' up ' v=2"},
      {Live({"--challenge="}), "livedetect h c k [] tag='' v=2"},
      {Live({"-v", "3"}), "livedetect h c k [] tag=none v=3"},
      {Live({"-v", "detailed"}), "livedetect h c k [] tag=none v=3"},
      {Live({"--verbosity=DETAILED"}), "livedetect h c k [] tag=none v=3"},
      {Live({"--verbosity:Diagnostic"}), "livedetect h c k [] tag=none v=4"},
      {Live({"-v", "7"}), "livedetect h c k [] tag=none v=7"},
      {Live({"-v", "-1"}), "livedetect h c k [] tag=none v=-1"},
      {Live({"-v:quiet"}), "livedetect h c k [] tag=none v=0"},
      {Velmark({}),
       "velmark h c k [] disablelive=false tag=none photo=$/p.jpg v=2"},
      {Velmark({"--disablelive"}),
       "velmark h c k [] disablelive=true tag=none photo=$/p.jpg v=2"},
      {Velmark({"--disablelive", "FALSE", "a.jpg"}),
       "velmark h c k [$/a.jpg] disablelive=false tag=none photo=$/p.jpg v=2"},
      {Velmark({"--disablelive", "maybe", "a.jpg"}),
       "velmark h c k [$/maybe $/a.jpg] disablelive=true tag=none "
       "photo=$/p.jpg v=2"},
      // A joined value belongs to the option, converted or rejected.
      {Velmark({"--disablelive=flase", "a.jpg"}),
       "error: Cannot parse argument 'flase' for option '--disablelive' as "
       "expected type 'bool'."},
      {Velmark({"--disablelive=", "a.jpg"}),
       "error: Cannot parse argument '' for option '--disablelive' as "
       "expected type 'bool'."},
      {Velmark({"--disablelive=TRUE", "a.jpg"}),
       "velmark h c k [$/a.jpg] disablelive=true tag=none photo=$/p.jpg v=2"},
      {Velmark({"--disablelive:false", "true"}),
       "velmark h c k [$/true] disablelive=false tag=none photo=$/p.jpg v=2"},
      {Velmark({"--disablelive:True", "--challenge", "left"}),
       "velmark h c k [] disablelive=true tag='left' photo=$/p.jpg v=2"},
      // Split at the first ":" or "=" only.
      {{"healthcheck", "--host=http://x:80"}, "healthcheck http://x:80 v=2"},
      {{"healthcheck", "--host:https://y?a=b"}, "healthcheck https://y?a=b v=2"},
      {{"healthcheck", "--host", "a", "--host"}, "healthcheck a v=2"},
  };
  for (const Case& c : cases) {
    // The cases have no names, so the argument list is printed with any failure.
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(Received(c.args), c.received);
  }
}

TEST(CommandTree, RootIsNamedAfterTheProgram) {
  EXPECT_EQ(RootCommandName("/usr/local/bin/zrv"), "zrv");
  // Expected: the directory and extension are dropped and spaces removed, so "./my zrv tool.exe"
  // becomes "myzrvtool".
  EXPECT_EQ(RootCommandName("./my zrv tool.exe"), "myzrvtool");
  EXPECT_EQ(RootCommandName("zrv"), "zrv");
}

TEST(VerbosityValue, AcceptsNamesAndThirtyTwoBitNumbers) {
  // Names match in any letter case. Numbers may carry one sign and leading zeros and must fit in
  // 32 bits. The lowest value is written as -2147483647 - 1, an int expression, because the
  // literal 2147483648 on its own does not fit in int.
  const std::pair<const char*, int32_t> accepted[] = {
      {"quiet", 0},        {"MINIMAL", 1},     {"Normal", 2},
      {"dEtAiLeD", 3},     {"diagnostic", 4},  {"+2", 2},
      {"-0", 0},           {"007", 7},         {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
  };
  for (const auto& [text, value] : accepted) {
    SCOPED_TRACE(text);
    const auto parsed = ParseVerbosity(text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(static_cast<int32_t>(*parsed), value);
  }
}

TEST(VerbosityValue, RejectsEverythingElse) {
  // Rejected: surrounding spaces, lists, values one past either end of the 32-bit range, bare or
  // doubled signs, hex, fractions, exponents, and names followed by digits.
  for (const char* text :
       {"", "loud", " 3", "3 ", " Quiet", "Quiet,Minimal", "2147483648",
        "-2147483649", "99999999999999999999", "+", "-", "+-1", "--1", "0x1",
        "1.0", "1e3", "Quiet2"}) {
    EXPECT_FALSE(ParseVerbosity(text).has_value()) << "'" << text << "'";
  }
}

TEST(VerbosityValue, NamesMembersAndNumbers) {
  // Known members print their name; any other value prints its number, as -7 does.
  EXPECT_EQ(VerbosityName(Verbosity::kNormal), "Normal");
  EXPECT_EQ(VerbosityName(static_cast<Verbosity>(-7)), "-7");
}

}  // namespace
}  // namespace zrv::cli
