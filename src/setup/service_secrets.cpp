// The online-service password's encryption; see service_secrets.h.
#include "setup/service_secrets.h"

#include "data/company_record.h"
#include "services/stored_secret.h"

namespace {

constexpr const char* kAssociatedData = "zorv online service password";
constexpr std::int16_t kServicePasswordText = 25;
constexpr std::int32_t kServicePasswordNotice = 966;

}  // namespace

std::string EncryptServicePassword(const std::string& password) {
  return EncryptStoredSecret(password, kAssociatedData);
}

bool DecryptServicePassword(const std::string& stored, std::string* password) {
  return DecryptStoredSecret(stored, kAssociatedData, password);
}

bool StoreServicePassword(const std::string& password) {
  const std::string stored = EncryptServicePassword(password);
  if (!password.empty() && stored.empty()) return false;
  CompareCompanyText(kServicePasswordText, kServicePasswordNotice, stored.c_str());
  return true;
}

bool LoadServicePassword(std::string* password) {
  return DecryptServicePassword(GetCompanyText(kServicePasswordText).c_str(), password);
}
