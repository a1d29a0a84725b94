/*
 * Parses an absolute URI with the uriparser library and maps its failures to fixed messages. The
 * scheme prefix is checked first, and a parse error is classed as a port error when it lies after
 * a colon in the authority. The parsed scheme, host and port are then normalized into a Uri.
 * ParsedUri owns the library structure, so its members are freed on every path, throws included.
 */
#include "platform/uri/uri.h"

#include <uriparser/Uri.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace zrv::uri {
namespace {

constexpr char kUndetermined[] =
    "Invalid URI: The format of the URI could not be determined.";
constexpr char kBadPort[] = "Invalid URI: Invalid port specified.";
constexpr char kBadHost[] = "Invalid URI: The hostname could not be parsed.";
constexpr char kMalformed[] = "Invalid URI: The URI is malformed.";

// uriparser marks an absent part with null pointers; such a part reads as empty.
std::string_view View(const UriTextRangeA& range) {
  if (range.first == nullptr || range.afterLast == nullptr) return {};
  return std::string_view(range.first,
                          static_cast<size_t>(range.afterLast - range.first));
}

std::string ToLower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// RFC 3986: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":" at the start.
bool StartsWithScheme(std::string_view text) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  return std::all_of(text.begin(), text.begin() + colon, [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
}

// True when the parse failed inside the port of an authority: "//host:" and
// then something that is not a digit.
bool FailedInPort(std::string_view text, const char* error_position) {
  // Only the first "//" counts, and the error must lie between its end and the first '/', '?' or
  // '#' after it.
  const size_t authority = text.find("//");
  if (authority == std::string_view::npos) return false;
  const size_t error = static_cast<size_t>(error_position - text.data());
  const size_t end = text.find_first_of("/?#", authority + 2);
  if (error < authority + 2 || (end != std::string_view::npos && error > end)) return false;
  std::string_view host_port = text.substr(authority + 2, error - authority - 2);
  if (const size_t at = host_port.rfind('@'); at != std::string_view::npos) {
    host_port.remove_prefix(at + 1);
  }
  if (!host_port.empty() && host_port.front() == '[') {
    const size_t close = host_port.find(']');
    if (close == std::string_view::npos) return false;
    host_port.remove_prefix(close + 1);
  }
  return host_port.find(':') != std::string_view::npos;
}

class ParsedUri {
 public:
  ParsedUri() = default;
  // The structure starts zero-initialized and is freed even after a failed parse.
  ~ParsedUri() { uriFreeUriMembersA(&uri_); }
  ParsedUri(const ParsedUri&) = delete;
  ParsedUri& operator=(const ParsedUri&) = delete;
  UriUriA* get() { return &uri_; }
  const UriUriA& operator*() const { return uri_; }

 private:
  UriUriA uri_{};
};

}  // namespace

std::optional<uint16_t> Uri::DefaultPort() const {
  if (scheme == "http") return 80;
  if (scheme == "https") return 443;
  return std::nullopt;
}

std::optional<uint16_t> Uri::EffectivePort() const {
  // An explicit port wins even when it equals the default; https with no port gives 443, and other
  // schemes with no port give none.
  return port ? port : DefaultPort();
}

std::string Uri::Authority() const {
  if (!port || port == DefaultPort()) return host;
  return host + ":" + std::to_string(*port);
}

Uri ParseAbsoluteUri(std::string_view text) {
  // This runs before the library does, so text with no scheme, such as "example.com", gets the
  // could-not-be-determined message rather than the malformed one.
  if (!StartsWithScheme(text)) throw UriFormatError(kUndetermined);

  ParsedUri parsed;
  const char* error_position = nullptr;
  if (uriParseSingleUriExA(parsed.get(), text.data(), text.data() + text.size(),
                           &error_position) != URI_SUCCESS) {
    if (error_position != nullptr && FailedInPort(text, error_position)) {
      throw UriFormatError(kBadPort);
    }
    throw UriFormatError(kMalformed);
  }

  Uri uri;
  uri.text = std::string(text);
  uri.scheme = ToLower(View((*parsed).scheme));
  // Only http and https require a host and get it lower-cased; other schemes keep an unbracketed
  // host as written.
  const bool web = uri.scheme == "http" || uri.scheme == "https";

  const std::string_view host = View((*parsed).hostText);
  const bool bracketed = (*parsed).hostData.ip6 != nullptr ||
                         (*parsed).hostData.ipFuture.first != nullptr;
  if (web && host.empty()) throw UriFormatError(kBadHost);
  // Bracketed hosts are lower-cased for every scheme and wrapped in brackets, so host text "::A"
  // becomes "[::a]".
  uri.host = bracketed ? "[" + ToLower(host) + "]" : (web ? ToLower(host) : std::string(host));

  const std::string_view port_text = View((*parsed).portText);
  if (!port_text.empty()) {
    unsigned value = 0;
    const auto [end, error] =
        std::from_chars(port_text.data(), port_text.data() + port_text.size(), value);
    // Parsing into unsigned accepts digits only. Trailing characters, overflow and values above
    // 65535 all give the port message: "70000" fails, and "080" gives 80.
    if (error != std::errc() || end != port_text.data() + port_text.size() || value > 65535) {
      throw UriFormatError(kBadPort);
    }
    uri.port = static_cast<uint16_t>(value);
  }
  return uri;
}

}  // namespace zrv::uri
