/*
 * Tests GenerateToken, which turns a client id, a base64 key, a lifetime in minutes and a clock
 * reading into an HS512 JWT of three dot-separated base64url segments. The helpers split a token
 * on dots, map the URL-safe alphabet back and restore padding so the strict decoder can read each
 * segment. The failure cases fix the order of checks: empty key, then base64 decoding, then
 * lifetime, then the two key-size limits. Fixed readings of kNow make tokens comparable byte for
 * byte. A Python subprocess verifies one token on the real clock.
 */
#include "cli/token.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <chrono>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/text/base64.h"
#include "platform/jwt/hs512_signer.h"
#include "platform/jwt/symmetric_security_key.h"
#include "support/process.h"

namespace {

using std::chrono::seconds;
using std::chrono::milliseconds;
using std::chrono::system_clock;
using zrv::cli::GenerateToken;

// 2024-05-01T12:00:00.750Z
const system_clock::time_point kNow =
    system_clock::time_point(seconds(1714564800)) + milliseconds(750);

std::string StandardBase64(const std::string& bytes) {
  // EVP_EncodeBlock writes 4 characters per started group of 3 bytes plus a terminating NUL. It
  // returns the length without the NUL, which resize then trims; 64 bytes give a buffer of 89 and
  // a length of 88.
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                     reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<int>(bytes.size()));
  text.resize(static_cast<size_t>(length));
  return text;
}

// A key of `size` bytes whose standard base64 holds "+" and "/".
std::string KeyOfSize(size_t size) { return StandardBase64(std::string(size, '\xFB')); }

std::vector<std::string> Segments(const std::string& token) {
  std::vector<std::string> segments;
  size_t start = 0;
  // Splits on every dot, so a token with no dot gives one segment and adjacent dots give an empty
  // one.
  for (size_t dot; (dot = token.find('.', start)) != std::string::npos; start = dot + 1) {
    segments.push_back(token.substr(start, dot - start));
  }
  segments.push_back(token.substr(start));
  return segments;
}

std::string DecodeBase64Url(std::string text) {
  for (char& c : text) {
    if (c == '-') c = '+';
    if (c == '_') c = '/';
  }
  // Pads to a multiple of four: a segment of 86 characters gets two "=", a segment of 36 gets
  // none.
  text.append((4 - text.size() % 4) % 4, '=');
  return zrv::text::DecodeBase64(text);
}

std::string PayloadOf(const std::string& token) { return DecodeBase64Url(Segments(token)[1]); }

// The default type typeid(void) and an empty message mean that nothing was thrown.
struct Failure {
  std::type_index type = typeid(void);
  std::string message;
};

Failure FailureOf(const std::string& key, int32_t minutes) {
  try {
    GenerateToken("client", key, minutes, kNow);
  } catch (const std::exception& e) {
    // typeid on a polymorphic reference gives the dynamic type, so the exact error class is
    // recorded, not std::exception.
    return {typeid(e), e.what()};
  }
  return {};
}

// Blank-only text counts as an empty key. Sizes are reported in bits: 15 bytes is 120, below the
// 128 needed for the algorithm, and 63 bytes is 504, below the 512 needed for the hash. Lifetime 0
// fails because expiry equals not-before, and the quoted times drop kNow's 750 ms.
TEST(GenerateToken, RefusesKeysInCheckOrder) {
  const std::string k15 = KeyOfSize(15);
  struct Case {
    std::string key;
    int32_t minutes;
    std::type_index type;
    std::string message;
  } cases[] = {
      {"", 5, typeid(zrv::jwt::EmptyKeyError),
       "IDX10703: Cannot create a 'SymmetricSecurityKey', key length is zero."},
      {" \r\n\t", 5, typeid(zrv::jwt::EmptyKeyError),
       "IDX10703: Cannot create a 'SymmetricSecurityKey', key length is zero."},
      {KeyOfSize(15), 5, typeid(zrv::jwt::KeyTooSmallForAlgorithmError),
       "IDX10653: The encryption algorithm 'HS512' requires a key size of at least '128' "
       "bits. Key '[value of type 'SymmetricSecurityKey' is hidden]', is of size: '120'. "
       "(Parameter 'key')"},
      {KeyOfSize(1), 5, typeid(zrv::jwt::KeyTooSmallForAlgorithmError),
       "IDX10653: The encryption algorithm 'HS512' requires a key size of at least '128' "
       "bits. Key '[value of type 'SymmetricSecurityKey' is hidden]', is of size: '8'. "
       "(Parameter 'key')"},
      {KeyOfSize(16), 5, typeid(zrv::jwt::KeyTooSmallForHashError),
       "IDX10720: Unable to create KeyedHashAlgorithm for algorithm 'HS512', the key size "
       "must be greater than: '512' bits, key has '128' bits. (Parameter 'keyBytes')"},
      {KeyOfSize(63), 5, typeid(zrv::jwt::KeyTooSmallForHashError),
       "IDX10720: Unable to create KeyedHashAlgorithm for algorithm 'HS512', the key size "
       "must be greater than: '512' bits, key has '504' bits. (Parameter 'keyBytes')"},
      // The lifetime is checked after decoding the key and before its size.
      {KeyOfSize(15), 0, typeid(zrv::cli::TokenLifetimeError),
       "IDX12401: Expires: '2024-05-01T12:00:00Z' must be after NotBefore: "
       "'2024-05-01T12:00:00Z'."},
      {KeyOfSize(64), -1, typeid(zrv::cli::TokenLifetimeError),
       "IDX12401: Expires: '2024-05-01T11:59:00Z' must be after NotBefore: "
       "'2024-05-01T12:00:00Z'."},
      {"", 0, typeid(zrv::jwt::EmptyKeyError),
       "IDX10703: Cannot create a 'SymmetricSecurityKey', key length is zero."},
      {"not base64!", 0, typeid(zrv::text::InvalidBase64Error),
       "The input is not a valid Base-64 string as it contains a non-base 64 character, more "
       "than two padding characters, or an illegal character among the padding characters."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("key \"" + c.key + "\", minutes " + std::to_string(c.minutes));
    const Failure failure = FailureOf(c.key, c.minutes);
    EXPECT_EQ(failure.message, c.message);
    EXPECT_EQ(failure.type, c.type);
    // The key text must never appear in a failure message; an empty key is skipped because
    // find("") always matches at 0.
    if (!c.key.empty()) {
      EXPECT_EQ(failure.message.find(c.key), std::string::npos);
    }
  }
}

// 64 bytes, i.e. 512 bits, is the smallest key accepted.
TEST(GenerateToken, AcceptsKeysOfAtLeast64Bytes) {
  for (size_t size : {64, 65, 200}) {
    EXPECT_EQ(Segments(GenerateToken("client", KeyOfSize(size), 5, kNow)).size(), 3u) << size;
  }
}

// Whitespace anywhere is skipped, even inside the padding, so decoded keys that are equal give the
// same token. The URL-safe alphabet, wrong or misplaced padding, foreign characters and non-ASCII
// bytes raise InvalidBase64Error.
TEST(GenerateToken, KeyTextIsStrictStandardBase64) {
  const std::string key = KeyOfSize(64);  // 88 characters, ends in "=="
  ASSERT_NE(key.find('+'), std::string::npos);
  ASSERT_NE(key.find('/'), std::string::npos);
  const std::string reference = GenerateToken("client", key, 5, kNow);

  std::string url_safe = key;
  for (char& c : url_safe) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  std::string line_broken;
  // Chunks of four characters, each followed by " \t" when i is a multiple of 8 and by "\r\n"
  // otherwise: i = 0 gives " \t", i = 4 gives "\r\n".
  for (size_t i = 0; i < key.size(); i += 4) line_broken += key.substr(i, 4) + (i % 8 ? "\r\n" : " \t");

  const std::string unpadded = key.substr(0, key.size() - 2);
  struct Case {
    std::string name;
    std::string key;
    bool valid;
  } cases[] = {
      {"blanks and line breaks", line_broken, true},
      {"blanks inside the padding", key.substr(0, 87) + " \n=", true},
      {"base64url alphabet", url_safe, false},
      {"missing padding", unpadded, false},
      {"one pad short", unpadded + "=", false},
      {"excess padding", unpadded + "===", false},
      {"padding before data", unpadded + "==AAAA", false},
      {"character outside the alphabet", "*" + key.substr(1), false},
      {"non-ASCII byte", "\xC3\xA9" + key.substr(2), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.valid) {
      EXPECT_EQ(GenerateToken("client", c.key, 5, kNow), reference);
    } else {
      EXPECT_THROW(GenerateToken("client", c.key, 5, kNow), zrv::text::InvalidBase64Error);
    }
  }
}

// Text must form whole groups of four after whitespace is skipped, with one or two "=" only at the
// very end: "QQ=" and "QUI" are short, "Q===" has three pads, "Q=Q=" has data after a pad.
TEST(DecodeBase64, PaddingRules) {
  struct Case {
    std::string text;
    std::string bytes;
  } cases[] = {{"", ""}, {"QQ==", "A"}, {"QUI=", "AB"}, {"QUJD", "ABC"}, {" Q Q = = ", "A"}};
  for (const Case& c : cases) EXPECT_EQ(zrv::text::DecodeBase64(c.text), c.bytes) << c.text;
  for (const char* bad : {"QQ=", "Q===", "====", "QQ==QQ==", "QUI", "Q=Q="}) {
    EXPECT_THROW(zrv::text::DecodeBase64(bad), zrv::text::InvalidBase64Error) << bad;
  }
}

// The header segment is fixed, and claims come in the order sub, nbf, exp, iat, iss, aud. iss is
// left out when the client id is empty. Five minutes give exp = nbf + 300. Only the quote,
// backslash and control characters (DEL included) are escaped, with uppercase hex, while <, >, &,
// ' and + pass as they are.
TEST(GenerateToken, HeaderAndPayloadBytes) {
  const std::string key = KeyOfSize(64);
  struct Case {
    std::string client_id;
    std::string payload;
  } cases[] = {
      {"client",
       R"({"sub":"client","nbf":1714564800,"exp":1714565100,"iat":1714564800,)"
       R"("iss":"client","aud":"ZRV"})"},
      {"", R"({"sub":"","nbf":1714564800,"exp":1714565100,"iat":1714564800,"aud":"ZRV"})"},
      {"a\"b\\c",
       R"({"sub":"a\"b\\c","nbf":1714564800,"exp":1714565100,"iat":1714564800,)"
       R"("iss":"a\"b\\c","aud":"ZRV"})"},
      {"<>&'+",
       R"({"sub":"<>&'+","nbf":1714564800,"exp":1714565100,"iat":1714564800,)"
       R"("iss":"<>&'+","aud":"ZRV"})"},
      {"\b\t\n\f\r\x01\x1f\x7f",
       R"({"sub":"\b\t\n\f\r\u0001\u001F\u007F","nbf":1714564800,"exp":1714565100,)"
       R"("iat":1714564800,"iss":"\b\t\n\f\r\u0001\u001F\u007F","aud":"ZRV"})"},
      // Valid UTF-8 passes; an ill-formed sequence becomes U+FFFD.
      {"\xC3\xA9\xE2\x82\xAC|\xFF|\xE2\x82|\xED\xA0\x80",
       "{\"sub\":\"\xC3\xA9\xE2\x82\xAC|\xEF\xBF\xBD|\xEF\xBF\xBD|\xEF\xBF\xBD\xEF\xBF\xBD"
       "\xEF\xBF\xBD\",\"nbf\":1714564800,\"exp\":1714565100,\"iat\":1714564800,"
       "\"iss\":\"\xC3\xA9\xE2\x82\xAC|\xEF\xBF\xBD|\xEF\xBF\xBD|\xEF\xBF\xBD\xEF\xBF\xBD"
       "\xEF\xBF\xBD\",\"aud\":\"ZRV\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.client_id);
    const std::vector<std::string> segments = Segments(GenerateToken(c.client_id, key, 5, kNow));
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0], "eyJhbGciOiJIUzUxMiIsInR5cCI6IkpXVCJ9");
    EXPECT_EQ(DecodeBase64Url(segments[0]), R"({"alg":"HS512","typ":"JWT"})");
    EXPECT_EQ(DecodeBase64Url(segments[1]), c.payload);
    // An HMAC-SHA512 signature is 64 bytes, which is 86 base64url characters without padding.
    EXPECT_EQ(segments[2].size(), 86u);
  }
}

// One minute gives exp = nbf + 60. At -10.5 s the reading floors to -11, so exp is -11 + 300 =
// 289, while nbf and iat are held at 0. INT32_MAX minutes add 128849018820 seconds, giving
// 130563583620.
TEST(GenerateToken, TimesAreWholeSecondsFromOneReading) {
  const std::string key = KeyOfSize(64);
  EXPECT_EQ(PayloadOf(GenerateToken("c", key, 1, kNow)),
            R"({"sub":"c","nbf":1714564800,"exp":1714564860,"iat":1714564800,"iss":"c","aud":"ZRV"})");
  // A clock at or before the epoch gives 0.
  EXPECT_EQ(PayloadOf(GenerateToken("c", key, 5, system_clock::time_point(milliseconds(-10500)))),
            R"({"sub":"c","nbf":0,"exp":289,"iat":0,"iss":"c","aud":"ZRV"})");
  // The longest lifetime stays in range.
  EXPECT_EQ(PayloadOf(GenerateToken("c", key, INT32_MAX, kNow)),
            R"({"sub":"c","nbf":1714564800,"exp":130563583620,"iat":1714564800,"iss":"c","aud":"ZRV"})");
}

TEST(GenerateToken, SameSecondSameToken) {
  const std::string key = KeyOfSize(64);
  const system_clock::time_point start_of_second(seconds(1714564800));
  // Readings are cut to whole seconds, so 999 ms later gives the identical token while a full
  // second later does not.
  EXPECT_EQ(GenerateToken("client", key, 5, start_of_second),
            GenerateToken("client", key, 5, start_of_second + milliseconds(999)));
  EXPECT_NE(GenerateToken("client", key, 5, start_of_second),
            GenerateToken("client", key, 5, start_of_second + seconds(1)));
}

TEST(GenerateToken, UsesUrlSafeAlphabetWithoutPadding) {
  // Client ids of every length modulo 3, with bytes whose encodings hold
  // "+" and "/" in the standard alphabet.
  for (const std::string client_id : {"", "\xFB", "\xFB\xFF", "\xFB\xFF\xBF", ">?>?"}) {
    const std::string token = GenerateToken(client_id, KeyOfSize(64), 5, kNow);
    EXPECT_EQ(token.find_first_of("=+/"), std::string::npos) << token;
  }
}

// Checks a token made on the real clock with PyJWT: signature, algorithm,
// audience and the time claims against the current time.
zrv::testing::ProcessResult VerifyWithPyJwt(const std::string& token, const std::string& key) {
  constexpr const char* kScript = R"(
import base64, json, os, sys, jwt
token, key = os.environ["ZRV_TOKEN"], base64.b64decode(os.environ["ZRV_KEY"])
header = jwt.get_unverified_header(token)
claims = jwt.decode(token, key, algorithms=["HS512"], audience="ZRV",
                    options={"require": ["exp", "nbf", "iat", "sub", "aud"]})
print(json.dumps(header), json.dumps(claims))
)";
  zrv::testing::ProcessOptions options;
  options.env = {{"ZRV_TOKEN", token}, {"ZRV_KEY", key}};
  return zrv::testing::RunProcess({ZRV_PYTHON, "-c", kScript}, options);
}

// Uses the real clock, since the verifier checks nbf, iat and exp against the current time. The
// key is 64 ASCII bytes, exactly the 512-bit minimum, and json.dumps spacing explains the expected
// ", " and ": ".
TEST(GenerateToken, VerifiedByAnIndependentImplementation) {
  const std::string key = StandardBase64("0123456789abcdef0123456789abcdef0123456789abcdef"
                                         "0123456789abcdef");
  const std::string token = GenerateToken("client \"<&+>\"", key, 5);

  const zrv::testing::ProcessResult verified = VerifyWithPyJwt(token, key);
  ASSERT_EQ(verified.exit_code, 0) << verified.err;
  EXPECT_NE(verified.out.find(R"({"alg": "HS512", "typ": "JWT"})"), std::string::npos)
      << verified.out;
  EXPECT_NE(verified.out.find(R"("sub": "client \"<&+>\"")"), std::string::npos) << verified.out;
  EXPECT_NE(verified.out.find(R"("iss": "client \"<&+>\"")"), std::string::npos) << verified.out;

  // Same size, different bytes, so only the signature check can fail.
  const std::string other_key = StandardBase64(std::string(64, 'x'));
  const zrv::testing::ProcessResult refused = VerifyWithPyJwt(token, other_key);
  EXPECT_NE(refused.exit_code, 0);
  EXPECT_NE(refused.err.find("InvalidSignatureError"), std::string::npos) << refused.err;
}

}  // namespace
