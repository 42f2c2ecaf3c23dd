// Salted PBKDF2-HMAC-SHA256 password hashes over the upper-cased password.
#include "setup/passwords.h"

#include <crypto++/hex.h>
#include <crypto++/misc.h>
#include <crypto++/osrng.h>
#include <crypto++/pwdbased.h>
#include <crypto++/sha.h>

#include <cctype>
#include <cstdlib>
#include <vector>

namespace {

constexpr const char* kScheme = "pbkdf2-sha256";
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
constexpr std::uint32_t kMostWork = 10000000;

std::string Upper(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::vector<CryptoPP::byte> Derive(const std::string& password, const std::vector<CryptoPP::byte>& salt,
                                   std::uint32_t work) {
  std::vector<CryptoPP::byte> out(kHashBytes);
  std::string upper = Upper(password);
  CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256> kdf;
  kdf.DeriveKey(out.data(), out.size(), 0, reinterpret_cast<const CryptoPP::byte*>(upper.data()), upper.size(),
                salt.data(), salt.size(), work);
  CryptoPP::SecureWipeBuffer(reinterpret_cast<CryptoPP::byte*>(upper.data()), upper.size());
  return out;
}

std::string Hex(const std::vector<CryptoPP::byte>& bytes) {
  std::string out;
  CryptoPP::HexEncoder encoder(new CryptoPP::StringSink(out), false);
  encoder.Put(bytes.data(), bytes.size());
  encoder.MessageEnd();
  return out;
}

bool FromHex(const std::string& text, std::size_t bytes, std::vector<CryptoPP::byte>* out) {
  if (text.size() != bytes * 2) return false;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  std::string decoded;
  CryptoPP::StringSource(text, true, new CryptoPP::HexDecoder(new CryptoPP::StringSink(decoded)));
  out->assign(decoded.begin(), decoded.end());
  return out->size() == bytes;
}

}  // namespace

std::string HashUserPassword(const std::string& password) {
  std::vector<CryptoPP::byte> salt(kSaltBytes);
  CryptoPP::AutoSeededRandomPool random;
  random.GenerateBlock(salt.data(), salt.size());
  return std::string(kScheme) + "$" + std::to_string(kPasswordWorkFactor) + "$" + Hex(salt) + "$" +
         Hex(Derive(password, salt, kPasswordWorkFactor));
}

bool CheckUserPassword(const std::string& entered, const std::string& stored) {
  std::size_t a = stored.find('$');
  std::size_t b = a == std::string::npos ? a : stored.find('$', a + 1);
  std::size_t c = b == std::string::npos ? b : stored.find('$', b + 1);
  if (c == std::string::npos || stored.compare(0, a, kScheme) != 0) return false;
  std::string workText = stored.substr(a + 1, b - a - 1);
  if (workText.empty() || workText.size() > 8 || workText.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  std::uint32_t work = static_cast<std::uint32_t>(std::strtoul(workText.c_str(), nullptr, 10));
  std::vector<CryptoPP::byte> salt;
  std::vector<CryptoPP::byte> expected;
  if (work == 0 || work > kMostWork || !FromHex(stored.substr(b + 1, c - b - 1), kSaltBytes, &salt) ||
      !FromHex(stored.substr(c + 1), kHashBytes, &expected)) {
    return false;
  }
  std::vector<CryptoPP::byte> got = Derive(entered, salt, work);
  return CryptoPP::VerifyBufsEqual(got.data(), expected.data(), kHashBytes);
}
