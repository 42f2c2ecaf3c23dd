// The online-service password: stored encrypted, never in clear, read back
// with the user's key; a key that others can read is refused, another key
// or a damaged text gives nothing back.
#include "setup/service_secrets.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "objects/objects_fixture.h"

namespace datatest {
namespace {

class ServiceSecretsTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    const char* old = std::getenv("XDG_CONFIG_HOME");
    saved_ = old != nullptr ? old : "";
    folder_ = std::filesystem::path(CompanyFileSpec.GetPath().c_str()).parent_path() / "config";
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    ASSERT_TRUE(BeginUpdate());
    CreateCompanyRecord(6, 2005);
    EndUpdate();
  }
  void TearDown() override {
    if (saved_.empty()) {
      unsetenv("XDG_CONFIG_HOME");
    } else {
      setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
    }
    ObjectsTest::TearDown();
  }
  std::filesystem::path KeyFile() { return folder_ / "zorv" / "service.key"; }
  std::string saved_;
  std::filesystem::path folder_;
};

TEST_F(ServiceSecretsTest, ThePasswordIsStoredEncryptedAndReadBack) {
  ASSERT_TRUE(BeginUpdate());
  ASSERT_TRUE(StoreServicePassword("Gateway-Pass7"));
  EndUpdate();
  const std::string stored = GetCompanyText(25).c_str();
  EXPECT_EQ(stored.rfind("aes256gcm$", 0), 0u);
  EXPECT_EQ(stored.find("Gateway"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(stat(KeyFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string password;
  ASSERT_TRUE(LoadServicePassword(&password));
  EXPECT_EQ(password, "Gateway-Pass7");
  EXPECT_NE(EncryptServicePassword("Gateway-Pass7"), stored) << "a fresh nonce each time";
  // A damaged text or another key gives nothing back.
  std::string damaged = stored;
  damaged.back() = damaged.back() == '0' ? '1' : '0';
  EXPECT_FALSE(DecryptServicePassword(damaged, &password));
  EXPECT_TRUE(password.empty());
  EXPECT_FALSE(DecryptServicePassword("plain text", &password));
  std::filesystem::remove(KeyFile());
  EXPECT_FALSE(DecryptServicePassword(stored, &password));
}

// The settings folder the key is kept in is the user's alone, even when it
// was made open to others before the key.
TEST_F(ServiceSecretsTest, TheKeysFolderIsNarrowedToItsOwner) {
  std::filesystem::create_directories(folder_ / "zorv");
  chmod((folder_ / "zorv").c_str(), 0755);
  ASSERT_FALSE(EncryptServicePassword("secret").empty());
  struct stat st {};
  ASSERT_EQ(stat((folder_ / "zorv").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(ServiceSecretsTest, AKeyFileOthersCanReadIsRefused) {
  const std::string stored = EncryptServicePassword("secret");
  ASSERT_FALSE(stored.empty());
  chmod(KeyFile().c_str(), 0644);
  std::string password;
  EXPECT_FALSE(DecryptServicePassword(stored, &password));
  EXPECT_EQ(EncryptServicePassword("secret"), "") << "nothing is encrypted under an exposed key";
  chmod(KeyFile().c_str(), 0600);
  EXPECT_TRUE(DecryptServicePassword(stored, &password));
  EXPECT_EQ(password, "secret");
}

}  // namespace
}  // namespace datatest
