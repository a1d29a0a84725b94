/*
 * Builds the HS512-signed bearer token. UtcTime splits the clock reading into whole seconds and
 * nanoseconds, Payload writes the claims and checks the lifetime, and GenerateToken joins the
 * base64url header, payload and signature with dots. The key is decoded before Payload runs, so
 * key decoding failures come ahead of the lifetime check.
 */
#include "cli/token.h"

#include <charconv>

#include "platform/jwt/hs512_signer.h"
#include "platform/jwt/json_writer.h"
#include "platform/jwt/symmetric_security_key.h"
#include "platform/text/base64.h"

namespace zrv::cli {
namespace {

using std::chrono::duration_cast;
using std::chrono::nanoseconds;
using std::chrono::seconds;

constexpr std::string_view kAudience = "ZRV";

// A UTC time as whole seconds since the Unix epoch (rounded down) and the
// nanoseconds after them. Whole seconds keep the expiry of any 32-bit number
// of minutes in range.
struct UtcTime {
  int64_t unix_seconds;
  int64_t nanos;  // 0 to 999,999,999

  static UtcTime From(std::chrono::system_clock::time_point time) {
    const int64_t total = duration_cast<nanoseconds>(time.time_since_epoch()).count();
    // Division truncates toward zero, so a pre-epoch time leaves a negative remainder; borrowing
    // one second keeps nanos in range. For example, a total of -1,500,000,000 ns gives whole -2
    // and rest 500,000,000.
    int64_t whole = total / 1'000'000'000;
    int64_t rest = total % 1'000'000'000;
    if (rest < 0) {
      --whole;
      rest += 1'000'000'000;
    }
    return {whole, rest};
  }

  UtcTime PlusMinutes(int32_t minutes) const {
    // Widening to int64_t before the multiply keeps INT32_MAX minutes, about 1.29e11 seconds, from
    // overflowing.
    return {unix_seconds + int64_t{minutes} * 60, nanos};
  }

  bool Before(const UtcTime& other) const {
    // Compares seconds first and falls back to nanos only on a tie; since PlusMinutes keeps nanos
    // unchanged, an expiry is before now only when minutes is positive.
    return unix_seconds != other.unix_seconds ? unix_seconds < other.unix_seconds
                                              : nanos < other.nanos;
  }

  // Whole seconds since the epoch, the fraction dropped; 0 at or before it.
  int64_t NumericDate() const { return unix_seconds < 0 ? 0 : unix_seconds; }
};

// `value` in decimal with at least `width` digits.
std::string Padded(int64_t value, size_t width) {
  char digits[24];
  // The digits come from the magnitude and the sign is added after padding, so -5 at width 4 gives
  // "-0005".
  const auto result = std::to_chars(digits, digits + sizeof digits, value < 0 ? -value : value);
  std::string text(digits, result.ptr);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return value < 0 ? "-" + text : text;
}

// ISO 8601 in UTC to the second, e.g. "2024-05-01T12:00:00Z".
std::string IsoText(const UtcTime& time) {
  // Flooring to days picks the right calendar day for a pre-epoch second and keeps second_of_day
  // in 0 to 86399. For example, -1 s falls on 1969-12-31 with second 86399, which prints as
  // 23:59:59.
  const std::chrono::sys_days day{std::chrono::floor<std::chrono::days>(seconds{time.unix_seconds})};
  const std::chrono::year_month_day date{day};
  const int64_t second_of_day = time.unix_seconds - duration_cast<seconds>(day.time_since_epoch()).count();
  return Padded(static_cast<int>(date.year()), 4) + "-" +
         Padded(static_cast<unsigned>(date.month()), 2) + "-" +
         Padded(static_cast<unsigned>(date.day()), 2) + "T" +
         Padded(second_of_day / 3600, 2) + ":" + Padded(second_of_day / 60 % 60, 2) + ":" +
         Padded(second_of_day % 60, 2) + "Z";
}

std::string Header() {
  jwt::JsonObjectWriter header;
  header.AddString("alg", jwt::kHs512);
  header.AddString("typ", "JWT");
  return std::move(header).Finish();
}

std::string Payload(const std::string& client_id, const UtcTime& now, int32_t minutes) {
  const UtcTime expiry = now.PlusMinutes(minutes);
  jwt::JsonObjectWriter payload;
  payload.AddString("sub", client_id);
  // Because the check uses the split time with its fraction, it fails exactly when minutes is zero
  // or negative; the exception propagates, so no token is built.
  if (!now.Before(expiry)) {
    throw TokenLifetimeError("IDX12401: Expires: '" + IsoText(expiry) +
                             "' must be after NotBefore: '" + IsoText(now) + "'.");
  }
  // nbf and iat are the same truncated second, and exp adds minutes * 60 to it. For example, now =
  // 1,700,000,000.7 s with 5 minutes gives nbf 1,700,000,000 and exp 1,700,000,300.
  payload.AddInteger("nbf", now.NumericDate());
  payload.AddInteger("exp", expiry.NumericDate());
  payload.AddInteger("iat", now.NumericDate());
  if (!client_id.empty()) payload.AddString("iss", client_id);
  payload.AddString("aud", kAudience);
  return std::move(payload).Finish();
}

}  // namespace

std::string GenerateToken(const std::string& client_id, const std::string& key,
                          int32_t minutes) {
  return GenerateToken(client_id, key, minutes, std::chrono::system_clock::now());
}

std::string GenerateToken(const std::string& client_id, const std::string& key,
                          int32_t minutes, std::chrono::system_clock::time_point now) {
  const jwt::SymmetricSecurityKey signing_key(text::DecodeBase64(key));
  const std::string payload = Payload(client_id, UtcTime::From(now), minutes);

  // The signature covers the encoded header and payload joined by one dot, which is why it is
  // computed before the second dot is appended.
  std::string token = text::EncodeBase64Url(Header());
  token.push_back('.');
  token.append(text::EncodeBase64Url(payload));
  const std::string signature = jwt::SignHs512(signing_key, token);
  token.push_back('.');
  token.append(text::EncodeBase64Url(signature));
  return token;
}

}  // namespace zrv::cli
