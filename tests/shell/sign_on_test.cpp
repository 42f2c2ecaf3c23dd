// Sign-on against the user records: the stored password form holds neither
// the password nor its MD5 digest; a wrong password, an unknown name and a
// disabled user are refused with their messages, the right password in
// another letter case signs on and stamps the day; the low-disk warning's
// amount and unit; the last sign-on's choices in the settings file.
#include "shell/sign_on.h"

#include <fcntl.h>
#include <unistd.h>

#include <crypto++/hex.h>
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <crypto++/md5.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/dates.h"
#include "core/resource_layouts.h"
#include "core/string_lists.h"
#include "data/company_record.h"
#include "data/updates.h"
#include "objects/objects_fixture.h"
#include "shell/file_commands.h"
#include "setup/passwords.h"
#include "shell/sign_on_settings.h"
#include "setup/user_records.h"
#include "sys/profile.h"
#include "sys/ticks.h"
#include "scoped_env.h"
#include "temp_folder.h"
#include "core/resource_files.h"
#include "objects/window_kinds.h"

namespace datatest {
namespace {

std::string Md5(const std::string& text, bool hex, bool upper) {
  CryptoPP::Weak::MD5 md5;
  std::string digest(CryptoPP::Weak::MD5::DIGESTSIZE, '\0');
  md5.CalculateDigest(reinterpret_cast<CryptoPP::byte*>(digest.data()),
                      reinterpret_cast<const CryptoPP::byte*>(text.data()), text.size());
  if (!hex) return digest;
  std::string out;
  CryptoPP::StringSource(digest, true, new CryptoPP::HexEncoder(new CryptoPP::StringSink(out), upper));
  return out;
}

class SignOnTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    SetTodayAndCalendarDate();
    CreateCompanyAndUser();
    user_ = CompanyFile.userId;
    ASSERT_TRUE(BeginUpdate());
    ASSERT_TRUE(SetUserPassword(user_, "Secret1"));
    EndUpdate();
  }

  std::string RecordBytes() {
    std::uint8_t* record = UseRecord(kRecordTypeSystem, user_);
    std::string bytes(reinterpret_cast<char*>(record), GetRecordSize(record));
    ReleaseRecord(kRecordTypeSystem, user_);
    return bytes;
  }

  // Reopens the file with nobody signed on, as the sign-on window finds it.
  void Reopen() {
    CloseCompanyFile();
    CompanyFile.userId = 0;
    ASSERT_EQ(OpenCompanyFile(), kOpenDone);
  }

  std::int32_t SignOn(const char* name, const char* password) {
    SignOnUserName = name;
    SignOnPassword = password;
    alertsShown.clear();
    return VerifySignOnUser();
  }

  std::int32_t user_ = 0;
};

TEST_F(SignOnTest, StoredFormHoldsNeitherThePasswordNorItsMd5) {
  const std::string bytes = RecordBytes();
  for (const std::string& text : {std::string("Secret1"), std::string("SECRET1")}) {
    EXPECT_EQ(bytes.find(text), std::string::npos) << text;
    EXPECT_EQ(bytes.find(Md5(text, false, false)), std::string::npos) << text;
    EXPECT_EQ(bytes.find(Md5(text, true, false)), std::string::npos) << text;
    EXPECT_EQ(bytes.find(Md5(text, true, true)), std::string::npos) << text;
  }
  const std::string form = GetUserPasswordForm(user_).c_str();
  EXPECT_EQ(form.rfind("pbkdf2-sha256$", 0), 0u) << form;
  EXPECT_NE(bytes.find(form), std::string::npos);
}

TEST_F(SignOnTest, WrongPasswordUnknownUserAndDisabledUserAreRefused) {
  Reopen();
  struct Case {
    const char* name;
    const char* password;
  };
  for (const Case& c : {Case{"Ada", "wrong"}, Case{"Ada", ""}, Case{"Nobody", "Secret1"}}) {
    EXPECT_EQ(SignOn(c.name, c.password), 2) << c.name << " " << c.password;
    EXPECT_EQ(alertsShown.size(), 1u);
    EXPECT_EQ(CompanyFile.userId, 0);
  }
  // A disabled user is refused even with the right password.
  ASSERT_TRUE(BeginUpdate());
  std::uint8_t* record = UseRecord(kRecordTypeSystem, user_);
  const std::int16_t disabled = 1;
  std::memcpy(record + kUserInactiveOffset, &disabled, 2);
  ReleaseRecord(kRecordTypeSystem, user_);
  EndUpdate();
  EXPECT_EQ(SignOn("Ada", "Secret1"), 2);
  EXPECT_EQ(GetParamText(0), GetIndString(kSignOnMessageList, kSignOnDisabledItem));
}

TEST_F(SignOnTest, RightPasswordInAnotherCaseSignsOnAndStampsTheDay) {
  Reopen();
  EXPECT_EQ(SignOn("Ada", "sECRET1"), 0);
  EXPECT_TRUE(alertsShown.empty());
  EXPECT_EQ(CompanyFile.userId, user_);
  std::int32_t day = 0;
  std::memcpy(&day, RecordBytes().data() + kUserLastSignOnOffset, 4);
  EXPECT_NE(day, 0);
  EXPECT_EQ(day, static_cast<std::int32_t>(TodayDayNumber));
}

TEST_F(SignOnTest, TheFirstSignOnMakesTheUsersOwnRecordsAndLaterOnesKeepThem) {
  ASSERT_TRUE(LoadWindowResourceTable());
  Reopen();
  ASSERT_EQ(SignOn("Ada", "Secret1"), 0);
  std::vector<std::int32_t> records;
  for (std::int16_t item = 0; item < kWindowPositionRecords; ++item) {
    records.push_back(FindUserKindRecord(kKindWindowPositions, user_, item));
  }
  records.push_back(FindUserKindRecord(kKindUserExtra, user_, 0));
  for (std::int32_t id : records) EXPECT_NE(id, 0);
  EXPECT_NE(FindUserKindRecord(kKindUserExtra, 0, 0), 0);  // the company's default settings
  // A kind's position starts where its window resource puts it, kept as
  // every placement is (left, top, right, bottom in layout units; the
  // resource has top, left, bottom, right in pixels).
  std::int16_t rect[4] = {};
  ASSERT_TRUE(GetWindowPositionRect(187, reinterpret_cast<std::uint8_t*>(rect)));
  const void* wind = GetResource(MakeResType("WIND"), WindowResourceOfKind(187));
  ASSERT_NE(wind, nullptr);
  std::int16_t resource[4] = {};
  std::memcpy(resource, wind, sizeof resource);
  win::RECT units{resource[1], resource[0], resource[3], resource[2]};
  UnscaleRect(&units);
  EXPECT_EQ((std::vector<std::int32_t>{rect, rect + 4}),
            (std::vector<std::int32_t>{units.left, units.top, units.right, units.bottom}));
  ReleaseResource(const_cast<void*>(wind));

  Reopen();
  ASSERT_EQ(SignOn("Ada", "Secret1"), 0);
  std::vector<std::int32_t> again;
  for (std::int16_t item = 0; item < kWindowPositionRecords; ++item) {
    again.push_back(FindUserKindRecord(kKindWindowPositions, user_, item));
  }
  again.push_back(FindUserKindRecord(kKindUserExtra, user_, 0));
  EXPECT_EQ(again, records);
  FreeWindowResourceTable();
}

// Ticks that pass 2 milliseconds a reading, so that the lock's retry budget
// runs out at once.
std::uint64_t fastMs = 0;
std::uint64_t FastClock() { return fastMs += 2; }

// When the data-file lock is refused (another program holds it and the
// user cancels the wait) the user is not signed on: back to the sign-on
// window, nobody signed on.
TEST_F(SignOnTest, ARefusedLockSendsTheUserBackToTheSignOnWindow) {
  Reopen();
  ASSERT_EQ(SignOn("Ada", "Secret1"), 0) << "the first sign-on makes the user's records";
  Reopen();
  const std::string lockPath = std::string(CompanyFileSpec.GetPath().c_str()) + ".lck";
  const int other = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  struct flock byteZero {};
  byteZero.l_type = F_WRLCK;
  byteZero.l_whence = SEEK_SET;
  byteZero.l_start = 0;
  byteZero.l_len = 1;
  ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &byteZero), 0) << "another open of the lock file holds the data-file lock";
  sys::SetTickSource(FastClock);
  alertAnswer = 2;
  EXPECT_EQ(SignOn("Ada", "Secret1"), 2);
  EXPECT_EQ(CompanyFile.userId, 0);
  EXPECT_EQ(ProgramFailureFlag, 0);
  // The user was asked, with the program's own alert, before giving up.
  EXPECT_EQ(alertsShown, std::vector<std::int16_t>{kLockWaitAlert});
  void* alert = GetResource(MakeResType("ALRT"), kLockWaitAlert);
  EXPECT_NE(alert, nullptr) << "the lock-wait alert exists";
  if (alert != nullptr) ReleaseResource(alert);
  sys::SetTickSource(nullptr);
  ::close(other);
  alertAnswer = 1;
  EXPECT_EQ(SignOn("Ada", "Secret1"), 0);
  EXPECT_EQ(CompanyFile.userId, user_);
}

// Each company file proposes the user last signed on to it; a file no one
// signed on to from here proposes the first name of the start-up texts,
// not the last user of another file. Paths holding "=" or "%" keep their
// own entries.
TEST_F(SignOnTest, TheSignOnProposesTheLastUserOfTheFileBeingOpened) {
  TempFolder folder;
  ScopedEnv config("XDG_CONFIG_HOME", folder.Path().c_str());
  const std::string saved = CompanyFileSpec.GetPath().c_str();
  const struct {
    const char* path;
    const char* user;
  } signOns[] = {{"/books/north.zrv", "Mary"}, {"/books/south.zrv", "Ada"}, {"/books/a=b%c.zrv", "Grace"},
                 {"/books/a=b%d.zrv", "Linus"}};
  for (const auto& s : signOns) {
    CompanyFileSpec.SetPath(s.path);
    RecordSignOnChoices(s.user);
  }
  const struct {
    const char* path;
    std::string proposed;
  } cases[] = {{"/books/north.zrv", "Mary"},
               {"/books/south.zrv", "Ada"},
               {"/books/a=b%c.zrv", "Grace"},
               {"/books/a=b%d.zrv", "Linus"},
               {"/books/east.zrv", GetIndString(20045, 80).c_str()}};
  for (const auto& c : cases) {
    CompanyFileSpec.SetPath(c.path);
    EXPECT_EQ(GetLastSignOnUserName(), c.proposed) << c.path;
  }
  EXPECT_EQ(ReadLastSignOnName(), "Linus") << "the last sign-on of any file is kept too";
  CompanyFileSpec.SetPath(saved.c_str());
}

TEST_F(SignOnTest, TheLastSignOnsChoicesAreReadBackFromTheSettingsFile) {
  TempFolder folder;
  ScopedEnv config("XDG_CONFIG_HOME", folder.Path().c_str());
  CompanyFile.openMode = kOpenModeSingleUser;
  CompanyFile.connectionKind = 0;
  RecordSignOnChoices("Ada");
  EXPECT_EQ(ReadLastSignOnName(), "Ada");
  // Mode and connection names are matched without letter case; a connection
  // that names no kind leaves the kind as it was.
  struct Case {
    const char* mode;
    const char* connection;
    std::int16_t openMode;
    std::int16_t connectionKind;
  };
  const Case cases[] = {{nullptr, nullptr, kOpenModeSingleUser, 0},
                        {"shared", "NETWORK", kOpenModeShared, 1},
                        {"SINGLE USER", "Carrier pigeon", kOpenModeSingleUser, 1},
                        {"", "", kOpenModeShared, 1}};
  for (const Case& c : cases) {
    if (c.mode != nullptr) sys::WritePrivateProfileString("Sign On", "Open Mode", c.mode, "ZORV.INI");
    if (c.connection != nullptr) sys::WritePrivateProfileString("Sign On", "Connection", c.connection, "ZORV.INI");
    CompanyFile.openMode = 0;
    ReadLastSignOnChoices();
    EXPECT_EQ(CompanyFile.openMode, c.openMode) << (c.mode ? c.mode : "(recorded)");
    EXPECT_EQ(CompanyFile.connectionKind, c.connectionKind) << (c.connection ? c.connection : "(recorded)");
  }
  CompanyFile.openMode = kOpenModeShared;
}

TEST_F(SignOnTest, LowDiskSpaceIsShownInTheLargestUnit) {
  struct Case {
    double bytes;
    const char* amount;
    std::int16_t unitItem;  // of list 20045; 0 for no unit
  };
  for (const Case& c : {Case{1000, "1001", 0}, Case{3000000, "3.8610229492", 54}, Case{2048, "3", 53}}) {
    std::string amount;
    std::string unit;
    FreeSpaceAmount(c.bytes, &amount, &unit);
    EXPECT_EQ(amount, c.amount) << c.bytes;
    EXPECT_EQ(unit, c.unitItem == 0 ? std::string() : std::string(GetIndString(20045, c.unitItem).c_str()));
  }
}

}  // namespace
}  // namespace datatest
