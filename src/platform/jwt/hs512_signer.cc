/*
 * Signs with HMAC-SHA-512 through OpenSSL after two size checks on the key. A key under 128 bits
 * throws one error type and a key of 128 to 511 bits throws the other. A 32-byte key (256 bits)
 * therefore passes the first check and fails the second.
 */
#include "platform/jwt/hs512_signer.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstddef>

namespace zrv::jwt {
namespace {

constexpr size_t kMinimumSymmetricKeyBits = 128;
constexpr size_t kSha512Bits = 512;

std::string Quoted(size_t number) { return "'" + std::to_string(number) + "'"; }

}  // namespace

std::string SignHs512(const SymmetricSecurityKey& key, std::string_view signing_input) {
  const size_t bits = key.size_in_bits();
  if (bits < kMinimumSymmetricKeyBits) {
    throw KeyTooSmallForAlgorithmError(
        "IDX10653: The encryption algorithm '" + std::string(kHs512) +
        "' requires a key size of at least " + Quoted(kMinimumSymmetricKeyBits) +
        " bits. Key '[value of type '" + std::string(SymmetricSecurityKey::kTypeName) +
        "' is hidden]', is of size: " + Quoted(bits) + ". (Parameter 'key')");
  }
  // A key of exactly 512 bits (64 bytes) passes, because the test is strictly less-than.
  if (bits < kSha512Bits) {
    throw KeyTooSmallForHashError(
        "IDX10720: Unable to create KeyedHashAlgorithm for algorithm '" +
        std::string(kHs512) + "', the key size must be greater than: " +
        Quoted(kSha512Bits) + " bits, key has " + Quoted(bits) +
        " bits. (Parameter 'keyBytes')");
  }

  // EVP_MAX_MD_SIZE is the largest digest OpenSSL produces; the buffer is shrunk afterwards to the
  // length HMAC reports, 64 bytes for SHA-512.
  std::string signature(EVP_MAX_MD_SIZE, '\0');
  unsigned int length = 0;
  const unsigned char* result = HMAC(
      EVP_sha512(), key.bytes().data(), static_cast<int>(key.bytes().size()),
      reinterpret_cast<const unsigned char*>(signing_input.data()), signing_input.size(),
      reinterpret_cast<unsigned char*>(signature.data()), &length);
  // HMAC returns null when it fails, and in that case length is not used.
  if (result == nullptr) throw std::runtime_error("HMAC-SHA-512 failed");
  signature.resize(length);
  return signature;
}

}  // namespace zrv::jwt
