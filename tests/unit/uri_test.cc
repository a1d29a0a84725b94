/*
 * Tests ParseAbsoluteUri: the text is kept verbatim and the scheme lowercased, and Authority
 * leaves out the port only when it is the scheme's default, as https with 443 shows against http
 * with 443. Refused input throws UriFormatError carrying a fixed message for each kind of error.
 */
#include "platform/uri/uri.h"

#include <gtest/gtest.h>

namespace zrv::uri {
namespace {

TEST(UriTest, ParsesAbsoluteUris) {
  struct Case {
    const char* text;
    const char* scheme;
    const char* host;
    std::optional<uint16_t> port;
    const char* authority;
  };
  // The host is lowercased in the HTTPS case but kept as written for ftp; user info, path, query
  // and fragment stay out of the authority, and text before a colon, even localhost, is read as a
  // scheme with an empty host.
  const Case cases[] = {
      {"http://localhost:5000", "http", "localhost", 5000, "localhost:5000"},
      {"HTTPS://Zrv.Example/", "https", "zrv.example", std::nullopt, "zrv.example"},
      {"https://zrv.example:443", "https", "zrv.example", 443, "zrv.example"},
      {"http://zrv.example:443", "http", "zrv.example", 443, "zrv.example:443"},
      {"http://user:pw@host:80/path?q=1#f", "http", "host", 80, "host"},
      {"http://[::1]:8080", "http", "[::1]", 8080, "[::1]:8080"},
      {"https://127.0.0.1", "https", "127.0.0.1", std::nullopt, "127.0.0.1"},
      {"ftp://Files.Example:21", "ftp", "Files.Example", 21, "Files.Example:21"},
      {"unix:///tmp/zrv.sock", "unix", "", std::nullopt, ""},
      {"localhost:5000", "localhost", "", std::nullopt, ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.text);
    const Uri uri = ParseAbsoluteUri(test.text);
    EXPECT_EQ(uri.text, test.text);
    EXPECT_EQ(uri.scheme, test.scheme);
    EXPECT_EQ(uri.host, test.host);
    EXPECT_EQ(uri.port, test.port);
    EXPECT_EQ(uri.Authority(), test.authority);
  }
}

TEST(UriTest, RejectsWhatIsNotAnAbsoluteUri) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"localhost", "Invalid URI: The format of the URI could not be determined."},
      {"", "Invalid URI: The format of the URI could not be determined."},
      {"/relative/path", "Invalid URI: The format of the URI could not be determined."},
      {"127.0.0.1:5000", "Invalid URI: The format of the URI could not be determined."},
      {"http://", "Invalid URI: The hostname could not be parsed."},
      {"http://host:99999", "Invalid URI: Invalid port specified."},
      {"http://host:12ab/", "Invalid URI: Invalid port specified."},
      {"http://ho st", "Invalid URI: The URI is malformed."},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.text);
    try {
      ParseAbsoluteUri(test.text);
      // Reached only if nothing is thrown; an exception of another type escapes the catch and
      // fails the test.
      ADD_FAILURE() << "no exception";
    } catch (const UriFormatError& error) {
      EXPECT_STREQ(error.what(), test.message);
    }
  }
}

}  // namespace
}  // namespace zrv::uri
