// The fax destination's printer search and recipient hand-off (see
// fax_destination.h).
#include "services/fax_destination.h"

#include <cctype>

#include "core/string_lists.h"
#include "services/registry_values.h"
#include "windows/param_alerts.h"

namespace {

constexpr std::int16_t kFaxTexts = 20115;
constexpr std::int16_t kNoFaxPrinter = 2;
constexpr std::int16_t kDriverText = 4;
constexpr std::int16_t kPrintersKey = 6;
constexpr std::int16_t kPortValue = 7;
constexpr std::int16_t kDeviceValue = 8;
constexpr std::int16_t kDriverValue = 9;
constexpr std::int16_t kRecipientKey = 10;
constexpr std::int16_t kRecipientName = 11;
constexpr std::int16_t kRecipientArea = 12;
constexpr std::int16_t kRecipientLocal = 13;
constexpr int kLocalDigits = 7;
constexpr sys::DWORD kNameRoom = 256;

std::string FaxText(std::int16_t item) { return GetIndString(kFaxTexts, item).c_str(); }

std::string UpperCased(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

void EraseFirst(std::string* text, char c) {
  if (const std::size_t at = text->find(c); at != std::string::npos) text->erase(at, 1);
}

bool WriteText(const std::string& key, std::int16_t item, const std::string& text) {
  return WriteRegistryValue(sys::HKEY_CURRENT_USER, key.c_str(), FaxText(item).c_str(), sys::REG_SZ, text.c_str(),
                            static_cast<sys::DWORD>(text.size()));
}

}  // namespace

PrinterInfo& GetFaxPrinterInfo() { return AlternatePrinterInfo(); }

bool FindFaxPrinter(const char* portText) {
  PrinterInfo& fax = GetFaxPrinterInfo();
  fax.deviceName.clear();
  fax.driverName.clear();
  fax.portName.clear();
  const std::string printersKey = FaxText(kPrintersKey);
  sys::HKEY printers = nullptr;
  if (sys::RegOpenKeyEx(sys::HKEY_LOCAL_MACHINE, printersKey.c_str(), 0, sys::KEY_ENUMERATE_SUB_KEYS | sys::KEY_READ,
                        &printers) == 0) {
    bool fallbackTaken = false;
    char name[kNameRoom];
    for (sys::DWORD index = 0;; ++index) {
      sys::DWORD size = kNameRoom;
      if (sys::RegEnumKeyEx(printers, index, name, &size) != 0) break;
      const std::string key = printersKey + "\\" + name;
      const auto value = [&](std::int16_t item) {
        return ReadRegistryString(sys::HKEY_LOCAL_MACHINE, key.c_str(), FaxText(item).c_str());
      };
      const std::string port = value(kPortValue);
      if (portText != nullptr && *portText != 0 && port.find(portText) != std::string::npos) {
        fax.deviceName = value(kDeviceValue);
        fax.driverName = value(kDriverValue);
        fax.portName = port;
        break;
      }
      if (fallbackTaken) continue;
      const std::string driver = UpperCased(value(kDriverValue));
      if (driver.find(FaxText(kDriverText)) == std::string::npos) continue;
      fax.deviceName = value(kDeviceValue);
      fax.driverName = driver;
      fax.portName = port;
      fallbackTaken = true;
    }
    sys::RegCloseKey(printers);
  }
  if (fax.driverName.empty()) ShowStringAlert(kFaxTexts, kNoFaxPrinter, "", "", "", "");
  return !fax.driverName.empty();
}

FaxNumberParts SplitFaxNumber(const std::string& number) {
  std::size_t start = number.size();
  int digits = 0;
  while (start > 0 && digits < kLocalDigits) {
    --start;
    if (std::isdigit(static_cast<unsigned char>(number[start]))) ++digits;
  }
  std::string area = number.substr(0, start);
  EraseFirst(&area, '(');
  EraseFirst(&area, ')');
  EraseFirst(&area, '-');
  return FaxNumberParts{Trimmed(area), Trimmed(number.substr(start))};
}

bool WriteFaxRecipient(const std::string& name, const std::string& number) {
  const std::string key = FaxText(kRecipientKey);
  sys::HKEY open = nullptr;
  if (sys::RegOpenKeyEx(sys::HKEY_CURRENT_USER, key.c_str(), 0, sys::KEY_READ, &open) != 0) return false;
  sys::RegCloseKey(open);
  const FaxNumberParts parts = SplitFaxNumber(number);
  return WriteText(key, kRecipientName, name) && WriteText(key, kRecipientArea, parts.area) &&
         WriteText(key, kRecipientLocal, parts.local);
}
