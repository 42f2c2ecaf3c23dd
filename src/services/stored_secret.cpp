// Secrets kept encrypted at rest (stored_secret.h).
#include "services/stored_secret.h"

#include <crypto++/aes.h>
#include <crypto++/filters.h>
#include <crypto++/gcm.h>
#include <crypto++/hex.h>
#include <crypto++/misc.h>
#include <crypto++/osrng.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kNonceBytes = 12;
constexpr int kTagBytes = 16;
constexpr const char* kFormName = "aes256gcm";

using Key = CryptoPP::SecByteBlock;

std::string KeyFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  const std::string base = config != nullptr && *config != 0 ? config : std::string(home != nullptr ? home : "") + "/.config";
  return base + "/zorv";
}

std::string KeyPath() { return KeyFolder() + "/service.key"; }

// Reads the key file, refusing one that others may read or that is not the
// user's own plain file of the right size.
bool ReadKey(Key* key) {
  const int fd = open(KeyPath().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0 &&
            st.st_size == static_cast<off_t>(kKeyBytes);
  key->New(kKeyBytes);
  ok = ok && read(fd, key->data(), kKeyBytes) == static_cast<ssize_t>(kKeyBytes);
  close(fd);
  return ok;
}

// Makes the key file in a folder only the user may enter (a settings
// folder made wider before is narrowed); false when the key exists already
// or cannot be written.
bool MakeKey() {
  const std::string config = KeyFolder().substr(0, KeyFolder().rfind('/'));
  mkdir(config.c_str(), 0700);
  mkdir(KeyFolder().c_str(), 0700);
  chmod(KeyFolder().c_str(), 0700);
  const int fd = open(KeyPath().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  Key key(kKeyBytes);
  CryptoPP::AutoSeededRandomPool().GenerateBlock(key.data(), key.size());
  const bool ok = write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && fsync(fd) == 0;
  close(fd);
  if (!ok) unlink(KeyPath().c_str());
  return ok;
}

bool ServiceKey(Key* key) { return ReadKey(key) || (MakeKey() && ReadKey(key)); }

std::string Hex(const std::string& bytes) {
  std::string out;
  CryptoPP::StringSource(bytes, true, new CryptoPP::HexEncoder(new CryptoPP::StringSink(out)));
  return out;
}

bool Unhex(const std::string& text, std::string* bytes) {
  if (text.size() % 2 != 0 || text.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos) return false;
  bytes->clear();
  CryptoPP::StringSource(text, true, new CryptoPP::HexDecoder(new CryptoPP::StringSink(*bytes)));
  return true;
}

}  // namespace

std::string EncryptStoredSecret(const std::string& plain, const char* associatedData) {
  if (plain.empty()) return "";
  Key key;
  if (!ServiceKey(&key)) return "";
  std::string nonce(kNonceBytes, '\0');
  CryptoPP::AutoSeededRandomPool().GenerateBlock(reinterpret_cast<CryptoPP::byte*>(nonce.data()), nonce.size());
  CryptoPP::GCM<CryptoPP::AES>::Encryption gcm;
  gcm.SetKeyWithIV(key.data(), key.size(), reinterpret_cast<const CryptoPP::byte*>(nonce.data()), nonce.size());
  std::string sealed;
  CryptoPP::AuthenticatedEncryptionFilter filter(gcm, new CryptoPP::StringSink(sealed), false, kTagBytes);
  filter.ChannelPut(CryptoPP::AAD_CHANNEL, reinterpret_cast<const CryptoPP::byte*>(associatedData),
                    std::char_traits<char>::length(associatedData));
  filter.ChannelMessageEnd(CryptoPP::AAD_CHANNEL);
  filter.ChannelPut(CryptoPP::DEFAULT_CHANNEL, reinterpret_cast<const CryptoPP::byte*>(plain.data()),
                    plain.size());
  filter.ChannelMessageEnd(CryptoPP::DEFAULT_CHANNEL);
  return std::string(kFormName) + "$" + Hex(nonce) + "$" + Hex(sealed);
}

bool DecryptStoredSecret(const std::string& stored, const char* associatedData, std::string* plain) {
  plain->clear();
  if (stored.empty()) return true;
  const std::size_t a = stored.find('$');
  const std::size_t b = a == std::string::npos ? a : stored.find('$', a + 1);
  std::string nonce, sealed;
  if (b == std::string::npos || stored.compare(0, a, kFormName) != 0 || !Unhex(stored.substr(a + 1, b - a - 1), &nonce) ||
      nonce.size() != kNonceBytes || !Unhex(stored.substr(b + 1), &sealed) ||
      sealed.size() < static_cast<std::size_t>(kTagBytes)) {
    return false;
  }
  Key key;
  if (!ReadKey(&key)) return false;
  CryptoPP::GCM<CryptoPP::AES>::Decryption gcm;
  gcm.SetKeyWithIV(key.data(), key.size(), reinterpret_cast<const CryptoPP::byte*>(nonce.data()), nonce.size());
  CryptoPP::AuthenticatedDecryptionFilter filter(gcm, nullptr,
                                                 CryptoPP::AuthenticatedDecryptionFilter::MAC_AT_BEGIN |
                                                     CryptoPP::AuthenticatedDecryptionFilter::THROW_EXCEPTION,
                                                 kTagBytes);
  const std::size_t cipherBytes = sealed.size() - kTagBytes;
  try {
    filter.ChannelPut(CryptoPP::DEFAULT_CHANNEL, reinterpret_cast<const CryptoPP::byte*>(sealed.data()) + cipherBytes,
                      kTagBytes);
    filter.ChannelPut(CryptoPP::AAD_CHANNEL, reinterpret_cast<const CryptoPP::byte*>(associatedData),
                      std::char_traits<char>::length(associatedData));
    filter.ChannelPut(CryptoPP::DEFAULT_CHANNEL, reinterpret_cast<const CryptoPP::byte*>(sealed.data()), cipherBytes);
    filter.ChannelMessageEnd(CryptoPP::AAD_CHANNEL);
    filter.ChannelMessageEnd(CryptoPP::DEFAULT_CHANNEL);
  } catch (const CryptoPP::Exception&) {
    return false;  // the library reports a wrong key or a damaged text only by throwing
  }
  if (!filter.GetLastResult()) return false;
  filter.SetRetrievalChannel(CryptoPP::DEFAULT_CHANNEL);
  const std::size_t n = static_cast<std::size_t>(filter.MaxRetrievable());
  plain->resize(n);
  if (n > 0) filter.Get(reinterpret_cast<CryptoPP::byte*>(plain->data()), n);
  return true;
}
