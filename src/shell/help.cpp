// Help references, help topics and web links.
#include "shell/help.h"

#include "core/alerts.h"
#include "core/string_lists.h"
#include "data/preferences.h"
#include "sys/paths.h"
#include "win/shell.h"
#include "windows/procedure_registry.h"
#include "windows/window_controller.h"
#include "windows/window_table.h"

namespace {

constexpr std::int16_t kDefaultPageItem = 19;
constexpr std::int16_t kHelpFolderItem = 30;
constexpr std::int16_t kContextSuffixItem = 31;
constexpr std::int16_t kSearchSuffixItem = 45;
constexpr std::int16_t kSeparatorItem = 33;
constexpr std::int16_t kLocalSeparatorItem = 34;
constexpr std::int16_t kOnlinePrefixItem = 35;
constexpr std::int16_t kLocalPrefixItem = 36;
constexpr std::int16_t kKeepSetItem = 37;
constexpr std::int16_t kEscapeMarkItem = 38;
constexpr std::int16_t kHexDigitsItem = 39;
constexpr std::int16_t kDocumentPrefixItem = 48;
constexpr std::int32_t kUpdatesLink = 12;
constexpr const char* kUpdatesLinkSuffix = "1305";

std::string HelpText(std::int16_t item) { return GetIndString(kHelpTextList, item).c_str(); }

bool IsHelpTopic(std::int32_t topic) {
  return topic == 5 || topic == 18 || (topic >= 20 && topic <= 29) || (topic >= 40 && topic <= 44) || topic == 47;
}

void AddSeparator(std::string* path, const std::string& separator) {
  if (separator.empty()) return;
  if (path->size() < separator.size() || path->compare(path->size() - separator.size(), separator.size(), separator) != 0) {
    *path += separator;
  }
}

void ReplaceAll(std::string* text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (std::size_t at = text->find(from); at != std::string::npos; at = text->find(from, at + to.size())) {
    text->replace(at, from.size(), to);
  }
}

void OpenReference(const std::string& reference) {
  if (reference.empty()) return;
  win::HINSTANCE opened = win::ShellExecute(nullptr, "open", reference.c_str(), nullptr, nullptr, 1);
  if (reinterpret_cast<std::uintptr_t>(opened) <= 32) {
    AlertListStringParams(kOpenFailedList, 1, reference.c_str(), "", "", "");
  }
}

}  // namespace

std::string PercentEncode(const std::string& text, const std::string& keep) {
  const std::string mark = HelpText(kEscapeMarkItem);
  const std::string digits = HelpText(kHexDigitsItem);
  if (digits.size() < 16) return text;
  std::string out;
  for (char c : text) {
    if (keep.find(c) != std::string::npos) {
      out += c;
      continue;
    }
    const unsigned byte = static_cast<unsigned char>(c);
    out += mark;
    out += digits[byte >> 4];
    out += digits[byte & 15];
  }
  return out;
}

std::string PercentEncodeReference(const std::string& text) { return PercentEncode(text, HelpText(kKeepSetItem)); }

std::string PercentDecode(const std::string& text) {
  const std::string mark = HelpText(kEscapeMarkItem);
  const std::string digits = HelpText(kHexDigitsItem);
  if (mark.empty()) return text;
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const bool group = text.compare(at, mark.size(), mark) == 0 && at + mark.size() + 2 <= text.size();
    const std::size_t high = group ? digits.find(text[at + mark.size()]) : std::string::npos;
    const std::size_t low = group ? digits.find(text[at + mark.size() + 1]) : std::string::npos;
    if (high < 16 && low < 16) {
      out += static_cast<char>(high * 16 + low);
      at += mark.size() + 2;
    } else {
      out += text[at++];
    }
  }
  return out;
}

std::string BuildHelpReference(const std::string& topic, bool local, bool prefix) {
  const std::string separator = HelpText(kSeparatorItem);
  std::string text;
  std::string helpFolder;
  if (local) {
    text = sys::GetModuleFolder();
    AddSeparator(&text, separator);
    text += HelpText(kHelpFolderItem);
    AddSeparator(&text, separator);
    helpFolder = text;
  }
  if (prefix) text += HelpText(kDocumentPrefixItem);
  text += topic;
  if (local) {
    if (!sys::FileExists(text.c_str())) {
      if (AlertKind0(kMissingHelpPageAlert) != 1) return "";
      text = helpFolder + HelpText(kDefaultPageItem);
    }
    ReplaceAll(&text, separator, HelpText(kLocalSeparatorItem));
    return HelpText(kLocalPrefixItem) + text;
  }
  return HelpText(kOnlinePrefixItem) + PercentEncodeReference(text);
}

std::string GetHelpContext(std::int32_t mode) {
  std::int32_t context = 10000;
  if (WindowCount > 0) {
    // A window's sub-context picks the page of its mode; a kind with a
    // controller answers for its windows.
    const AppWindowSlot& slot = AppWindows[CurrentWindow >= 0 && CurrentWindow < WindowCount ? CurrentWindow : 0];
    WindowController* controller = GetKindController(slot.kind);
    context = (slot.kind + 1) * 10000 + (controller != nullptr ? controller->HelpItem() : slot.helpSubContext);
  }
  std::string text = std::to_string(context);
  if (mode == 1) text += HelpText(kContextSuffixItem);
  if (mode == 2) text += HelpText(kSearchSuffixItem);
  return text;
}

std::string ShowHelp(const std::string& topic) {
  return BuildHelpReference(topic, GetPreferenceValue(kHelpModePreference) == 0, false);
}

void OpenHelpTopic(const std::string& topic) { OpenReference(ShowHelp(topic)); }

void ShowHelpIndex() { OpenHelpTopic(GetHelpContext(1)); }

void DoHelpMenuCommand(std::int32_t topic) {
  if (topic == 1) {
    ShowHelpIndex();
  } else if (IsHelpTopic(topic)) {
    OpenHelpTopic(HelpText(static_cast<std::int16_t>(topic)));
  }
}

void OpenHelpDocument(std::int32_t item) {
  OpenReference(BuildHelpReference(HelpText(static_cast<std::int16_t>(item)), false, true));
}

void OpenLocalHelpPage(const std::string& page) { OpenReference(BuildHelpReference(page, true, false)); }

void OpenWebLink(std::int32_t link) {
  std::string address = GetIndString(kWebLinkList, link).c_str();
  if (link == kUpdatesLink) address += kUpdatesLinkSuffix;
  OpenReference(address);
}
