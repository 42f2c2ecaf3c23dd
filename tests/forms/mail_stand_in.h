// The SMTP stand-in on 127.0.0.1 that the forms tests e-mail their forms
// to, with the mail settings of a private registry pointing at it: each
// message it takes is a file of its folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "scoped_env.h"
#include "services/mail_sender.h"
#include "services/registry_values.h"
#include "services/stand_in.h"
#include "temp_folder.h"

namespace formstest {

class MailStandIn {
 public:
  // Points the mail settings at the running stand-in.
  void Configure() {
    for (const char* key : {kMailSettingsKey, "Software\\Zorv\\Internet"}) {
      sys::HKEY open = nullptr;
      ASSERT_EQ(sys::RegCreateKeyEx(sys::HKEY_CURRENT_USER, key, &open), 0);
      sys::RegCloseKey(open);
    }
    const std::vector<std::string> words = stub_.Words();
    ASSERT_EQ(words.size(), 2u) << "the stand-in did not start";
    Set(kMailSettingsKey, "Transport", "SMTP");
    Set(kMailSettingsKey, "Server", "127.0.0.1:" + words[0]);
    Set(kMailSettingsKey, "Sender", "books@harbour.example");
    Set(kMailSettingsKey, "User", "");
    Set("Software\\Zorv\\Internet", "Plain To Local Test Server", "1");
  }
  std::int32_t MessagesTaken() const {
    std::int32_t count = 0;
    while (std::filesystem::exists(MessageFile(count + 1))) ++count;
    return count;
  }
  // The file of the n-th message taken, from 1.
  std::string MessageFile(std::int32_t n) const { return stubFolder_.Native("message-" + std::to_string(n) + ".eml"); }

 private:
  static void Set(const char* key, const char* name, const std::string& value) {
    ASSERT_TRUE(WriteRegistryValue(sys::HKEY_CURRENT_USER, key, name, sys::REG_SZ, value.c_str(),
                                   static_cast<sys::DWORD>(value.size())));
  }
  TempFolder mailFolder_;
  TempFolder stubFolder_;
  ScopedEnv registry_{"ZORV_REGISTRY_DIR", mailFolder_.Native("registry").c_str()};
  ScopedEnv config_{"XDG_CONFIG_HOME", mailFolder_.Native("config").c_str()};
  StandIn stub_{"smtp_stub.py", {stubFolder_.Path(), "plain"}};
};

}  // namespace formstest
