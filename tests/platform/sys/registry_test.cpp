// The settings store over one file per hive: values of each type read back,
// keys found without regard to case, subkeys listed, odd bytes kept, and a
// write that cannot reach the disk answering its error and keeping the old
// file.
#include "sys/registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "scoped_env.h"
#include "sys/errors.h"
#include "temp_folder.h"

namespace {

using namespace sys;

// Gives each test an empty store in a folder of its own. ReadText and WriteText open and close a
// key on every call, so a value read after a write comes from the store and not from a handle
// still open. Tests that need error codes, access rights or other types call the registry
// functions directly.
class RegistryTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  // Must stay declared after folder_, whose path it takes. Members are destroyed in reverse, so
  // the variable is reset before the folder goes.
  ScopedEnv env_{"ZORV_REGISTRY_DIR", folder_.Path().c_str()};

  // Answers the text, or a marker in place of an error, so that a table can hold every outcome as
  // a string. "<no value>" also covers a value of another type and a text that does not fit in 64
  // bytes with its terminator.
  static std::string ReadText(HKEY root, const char* key, const char* name) {
    HKEY open = nullptr;
    if (RegOpenKeyEx(root, key, 0, KEY_READ, &open) != ERROR_SUCCESS) return "<no key>";
    char buffer[64] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    const LONG result = RegQueryValueEx(open, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(open);
    return result == ERROR_SUCCESS && type == REG_SZ ? std::string(buffer) : "<no value>";
  }

  // Creates the key if needed and answers the first error met. The size passed counts the
  // terminator, which is stored with the text.
  static LONG WriteText(HKEY root, const char* key, const char* name, const char* text) {
    HKEY open = nullptr;
    LONG result = RegCreateKeyEx(root, key, &open);
    if (result != ERROR_SUCCESS) return result;
    result = RegSetValueEx(open, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                           static_cast<DWORD>(std::strlen(text) + 1));
    RegCloseKey(open);
    return result;
  }
};

TEST_F(RegistryTest, ValuesReadBackByKindAndCase) {
  // Holds characters that a text file could take for syntax, a byte above ASCII and a tab. "%41"
  // must come back as three characters, not as the letter A that decoding a percent escape would
  // make of it.
  const char odd[] = "a=b [c] @ %41\xE9\tend";
  ASSERT_EQ(WriteText(HKEY_CURRENT_USER, "Software\\Zorv\\Mail", "Server", "smtp.local"), ERROR_SUCCESS);
  // The empty name is the key's default value; the table reads it back through a null name and a
  // key path with a trailing backslash.
  ASSERT_EQ(WriteText(HKEY_CURRENT_USER, "Software\\Zorv\\Mail", "", "default"), ERROR_SUCCESS);
  ASSERT_EQ(WriteText(HKEY_CURRENT_USER, "Software\\Zorv\\Mail", "odd=name", odd), ERROR_SUCCESS);
  // The same key and name under another root must not touch the user's value.
  ASSERT_EQ(WriteText(HKEY_LOCAL_MACHINE, "Software\\Zorv\\Mail", "Server", "machine"), ERROR_SUCCESS);

  struct Case {
    HKEY root;
    const char* key;
    const char* name;
    std::string expected;
  } cases[] = {
      {HKEY_CURRENT_USER, "software\\ZORV\\mail", "SERVER", "smtp.local"},
      {HKEY_CURRENT_USER, "Software\\Zorv\\Mail\\", nullptr, "default"},
      {HKEY_CURRENT_USER, "Software\\Zorv\\Mail", "odd=name", odd},
      {HKEY_LOCAL_MACHINE, "Software\\Zorv\\Mail", "Server", "machine"},
      {HKEY_CURRENT_USER, "Software\\Zorv\\Mail", "Missing", "<no value>"},
      {HKEY_CURRENT_USER, "Software\\Other", "Server", "<no key>"},
      {HKEY_CURRENT_USER, "Software\\Zorv", "Server", "<no value>"},  // a key above a made one exists
  };
  for (const Case& c : cases) EXPECT_EQ(ReadText(c.root, c.key, c.name), c.expected) << c.key;

  HKEY key = nullptr;
  // The key exists already, so this opens it and keeps its values.
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Zorv\\Mail", &key), ERROR_SUCCESS);
  const DWORD number = 0x01020304;
  ASSERT_EQ(RegSetValueEx(key, "Port", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
  DWORD read = 0;
  DWORD type = 0;
  // Two bytes are too few for a DWORD. The failing query sets size to the 4 bytes needed, and so
  // the second query can pass it on unchanged.
  DWORD size = 2;
  EXPECT_EQ(RegQueryValueEx(key, "Port", nullptr, &type, reinterpret_cast<BYTE*>(&read), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(RegQueryValueEx(key, "Port", nullptr, &type, reinterpret_cast<BYTE*>(&read), &size), ERROR_SUCCESS);
  EXPECT_EQ(read, number);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(RegDeleteValue(key, "port"), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueEx(key, "Port", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(RegistryTest, SubkeysListInOrderMadeAndReadOnlyKeysRefuseWrites) {
  // Four calls make three subkeys: Office first appears as the parent of Tray, and
  // "printers\OFFICE" finds it again without adding or renaming anything.
  for (const char* name : {"Printers\\Fax", "Printers\\Office\\Tray", "Printers\\Label", "printers\\OFFICE"}) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, name, &key), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  HKEY printers = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Printers", 0, KEY_READ, &printers), ERROR_SUCCESS);
  std::string names;
  char name[256];
  for (DWORD i = 0;; ++i) {
    // Set anew each round, because the call replaces the buffer size with the length of the name.
    DWORD size = sizeof name;
    if (RegEnumKeyEx(printers, i, name, &size) != ERROR_SUCCESS) break;
    names += std::string(name) + ";";
  }
  // The order is that of creation, not of the alphabet. Tray is missing because only direct
  // subkeys are listed.
  EXPECT_EQ(names, "Fax;Office;Label;");
  const BYTE text[] = "x";
  // The key was opened with KEY_READ, so the write is refused.
  EXPECT_EQ(RegSetValueEx(printers, "v", 0, REG_SZ, text, 2), ERROR_ACCESS_DENIED);
  RegCloseKey(printers);
}

// A hive whose new file cannot be made answers the error from the set and
// from the flush, and the file on disk keeps the earlier value.
TEST_F(RegistryTest, FailedWriteAnswersItsErrorAndKeepsTheOldFile) {
  ASSERT_EQ(WriteText(HKEY_CURRENT_USER, "Software\\Fax", "Name", "before"), ERROR_SUCCESS);
  HKEY key = nullptr;
  // Opened for writing, so that the failure below comes from the file and not from access rights.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Fax", 0, KEY_WRITE, &key), ERROR_SUCCESS);
  // A folder in the way cannot be opened as a file, even by a user whom permission bits would not
  // stop.
  ASSERT_EQ(mkdir((RegistryHivePath(HKEY_CURRENT_USER) + ".new").c_str(), 0700), 0);  // blocks the new file

  const BYTE text[] = "after";
  EXPECT_NE(RegSetValueEx(key, "Name", 0, REG_SZ, text, sizeof text), ERROR_SUCCESS);
  EXPECT_NE(RegFlushKey(key), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(ReadText(HKEY_CURRENT_USER, "Software\\Fax", "Name"), "before");
}

}  // namespace
