// Secrets sealed in memory (see sealed_secret.h).
#include "services/sealed_secret.h"

#include <crypto++/aes.h>
#include <crypto++/filters.h>
#include <crypto++/gcm.h>
#include <crypto++/misc.h>
#include <crypto++/osrng.h>

namespace {

constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kNonceBytes = 12;

const CryptoPP::SecByteBlock& RunKey() {
  static const CryptoPP::SecByteBlock key = [] {
    CryptoPP::SecByteBlock made(kKeyBytes);
    CryptoPP::AutoSeededRandomPool random;
    random.GenerateBlock(made, made.size());
    return made;
  }();
  return key;
}

}  // namespace

void WipeSecret(std::string* text) {
  if (!text->empty()) CryptoPP::SecureWipeBuffer(reinterpret_cast<CryptoPP::byte*>(text->data()), text->size());
  text->clear();
}

void SealedSecret::Seal(const std::string& plain) {
  Clear();
  CryptoPP::byte nonce[kNonceBytes];
  CryptoPP::AutoSeededRandomPool random;
  random.GenerateBlock(nonce, sizeof nonce);
  CryptoPP::GCM<CryptoPP::AES>::Encryption cipher;
  cipher.SetKeyWithIV(RunKey(), RunKey().size(), nonce, sizeof nonce);
  std::string sealed(reinterpret_cast<const char*>(nonce), sizeof nonce);
  CryptoPP::StringSource(plain, true,
                         new CryptoPP::AuthenticatedEncryptionFilter(cipher, new CryptoPP::StringSink(sealed)));
  sealed_ = std::move(sealed);
}

std::string SealedSecret::Open() const {
  if (sealed_.size() <= kNonceBytes) return {};
  CryptoPP::GCM<CryptoPP::AES>::Decryption cipher;
  cipher.SetKeyWithIV(RunKey(), RunKey().size(), reinterpret_cast<const CryptoPP::byte*>(sealed_.data()),
                      kNonceBytes);
  std::string plain;
  CryptoPP::AuthenticatedDecryptionFilter filter(cipher, new CryptoPP::StringSink(plain),
                                                 CryptoPP::AuthenticatedDecryptionFilter::MAC_AT_END);
  CryptoPP::StringSource(sealed_.substr(kNonceBytes), true, new CryptoPP::Redirector(filter));
  if (!filter.GetLastResult()) WipeSecret(&plain);
  return plain;
}

void SealedSecret::Clear() { WipeSecret(&sealed_); }
