/*
 * Suggests names for an unmatched token: each subcommand and option of the command yields its
 * nearest name by character-level edit distance, ties going to the longer shared prefix, and of
 * those within three edits only the ones at the smallest distance are returned.
 */
#include "platform/cmdline/suggestions.h"

#include <algorithm>
#include <numeric>
#include <string_view>

#include "platform/cmdline/builtin_options.h"
#include "platform/text/utf8.h"

namespace zrv::cmdline {
namespace {

constexpr size_t kMaxDistance = 3;

// In characters.
size_t CommonPrefixLength(const std::string& a, const std::string& b) {
  const std::vector<std::string_view> x = text::SplitCharacters(a);
  const std::vector<std::string_view> y = text::SplitCharacters(b);
  size_t length = 0;
  while (length < x.size() && length < y.size() && x[length] == y[length]) {
    ++length;
  }
  return length;
}

struct Candidate {
  std::string name;
  size_t distance;
  size_t prefix;
};

// Smaller distance first, then longer common prefix.
bool Nearer(const Candidate& a, const Candidate& b) {
  if (a.distance != b.distance) return a.distance < b.distance;
  return a.prefix > b.prefix;
}

// names must be non-empty; on a full tie the earlier name stays, and "--hlep" against help's names
// picks "--help" at distance 2.
Candidate NearestName(const std::vector<std::string>& names,
                      const std::string& token) {
  Candidate best{names.front(), EditDistance(token, names.front()),
                 CommonPrefixLength(token, names.front())};
  for (size_t i = 1; i < names.size(); ++i) {
    Candidate candidate{names[i], EditDistance(token, names[i]),
                        CommonPrefixLength(token, names[i])};
    if (Nearer(candidate, best)) best = candidate;
  }
  return best;
}

}  // namespace

// Levenshtein distance with one table row; diagonal keeps the previous row's value at j-1 before
// it is overwritten. A swap costs two: "cmd" against "cdm" gives 2.
size_t EditDistance(const std::string& a, const std::string& b) {
  const std::vector<std::string_view> x = text::SplitCharacters(a);
  const std::vector<std::string_view> y = text::SplitCharacters(b);
  std::vector<size_t> row(y.size() + 1);
  std::iota(row.begin(), row.end(), size_t{0});
  for (size_t i = 1; i <= x.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= y.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({above + 1, row[j - 1] + 1,
                         diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[y.size()];
}

std::vector<std::string> Suggestions(const Command& command, bool is_root,
                                     const std::string& token) {
  std::vector<Candidate> candidates;
  for (const auto& subcommand : command.commands()) {
    candidates.push_back(NearestName({subcommand->name()}, token));
  }
  // At the root, version and help names are candidates too; below it only the command's own
  // options are.
  if (is_root) {
    for (const Option* option : AcceptedOptions(command, true)) {
      candidates.push_back(NearestName(option->names(), token));
    }
  } else {
    for (const auto& option : command.options()) {
      candidates.push_back(NearestName(option->names(), token));
    }
  }
  std::erase_if(candidates, [](const Candidate& candidate) {
    return candidate.distance > kMaxDistance;
  });
  std::stable_sort(candidates.begin(), candidates.end(), Nearer);
  std::vector<std::string> names;
  for (const Candidate& candidate : candidates) {
    // Only the smallest distance survives, ordered by shared prefix: "buld" gives "build" then
    // "bold", both one edit away.
    if (candidate.distance != candidates.front().distance) break;
    names.push_back(candidate.name);
  }
  return names;
}

}  // namespace zrv::cmdline
