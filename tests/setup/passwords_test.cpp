// Stored passwords: salted and slow, never the password or its MD5, and
// checked without regard to letter case.
#include "setup/passwords.h"

#include <gtest/gtest.h>

// Must come before md5.h is included: without it the header does not declare the CryptoPP::Weak
// name that Md5Hex uses.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <crypto++/hex.h>
#include <crypto++/md5.h>

#include <string>

namespace {

std::string Md5Hex(const std::string& text) {
  std::string out;
  CryptoPP::Weak::MD5 md5;
  // The true argument pumps the whole text through inside the constructor, so out is complete when
  // this statement ends. Each filter owns the one attached to it, which is why nothing is deleted
  // here; false asks for lowercase hex digits.
  CryptoPP::StringSource(text, true,
                         new CryptoPP::HashFilter(md5, new CryptoPP::HexEncoder(new CryptoPP::StringSink(out), false)));
  return out;
}

TEST(Passwords, StoredFormHidesThePasswordAndChecksWithoutCase) {
  std::string stored = HashUserPassword("Secret9");
  EXPECT_EQ(stored.find("Secret9"), std::string::npos);
  EXPECT_EQ(stored.find("SECRET9"), std::string::npos);
  EXPECT_EQ(stored.find(Md5Hex("SECRET9")), std::string::npos);
  EXPECT_EQ(stored.find(Md5Hex("Secret9")), std::string::npos);
  // With position 0, rfind can match only at the very start, so this is a prefix test.
  EXPECT_EQ(stored.rfind("pbkdf2-sha256$" + std::to_string(kPasswordWorkFactor) + "$", 0), 0u) << stored;
  // Each password gets its own salt.
  EXPECT_NE(HashUserPassword("Secret9"), stored);

  EXPECT_TRUE(CheckUserPassword("secret9", stored));
  EXPECT_TRUE(CheckUserPassword("SECRET9", stored));
  EXPECT_FALSE(CheckUserPassword("Secret8", stored));
  EXPECT_FALSE(CheckUserPassword("", stored));
}

TEST(Passwords, DamagedStoredFormsNeverMatch) {
  std::string stored = HashUserPassword("a");
  std::string salted = stored.substr(0, stored.rfind('$'));
  // "pbkdf2-sha256$" is 14 characters long, so find('$', 14) lands on the separator after the work
  // factor. The last three forms therefore keep the real salt and hash and change only the scheme
  // name or the factor.
  for (const std::string& bad : {std::string(""), std::string("a"), Md5Hex("A"), salted, salted + "$zz",
                                 stored.substr(0, stored.size() - 1), "md5$1$" + stored.substr(stored.find('$', 14) + 1),
                                 "pbkdf2-sha256$0$" + stored.substr(stored.find('$', 14) + 1),
                                 "pbkdf2-sha256$999999999$" + stored.substr(stored.find('$', 14) + 1)}) {
    EXPECT_FALSE(CheckUserPassword("a", bad)) << bad;
  }
}

}  // namespace
