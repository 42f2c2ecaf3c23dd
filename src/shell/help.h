// Help pages and web links. A help reference joins the parts string list
// 20042 names: locally the program's help folder and the page, as a file
// address (a missing page offers the default page, alert 315); online the
// help site's address and the percent-encoded page. The help context of a
// window is (kind + 1) * 10000 (10000 with no window). Links come from
// string list 20700. References open with the desktop's opener, one
// argument, no shell; when it cannot open one (no browser), the user is told.
#pragma once

#include <cstdint>
#include <string>

constexpr std::int16_t kHelpTextList = 20042;
constexpr std::int16_t kWebLinkList = 20700;
constexpr std::int16_t kHelpModePreference = 862;
constexpr std::int16_t kMissingHelpPageAlert = 315;
// Item 1: a reference the desktop could not open (^0 the reference).
constexpr std::int16_t kOpenFailedList = 20701;

// Menu 201's help topics: 1 the help for the current window; 5, 18, 20 to
// 29, 40 to 44 and 47 the topic of that item; others nothing.
void DoHelpMenuCommand(std::int32_t topic);
void ShowHelpIndex();
// The current window's help context as decimal text with the suffix of
// mode 1 (item 31) or 2 (item 45), none for other modes.
std::string GetHelpContext(std::int32_t mode);
// The reference of a topic in the user's help mode (preference 862 on:
// online).
std::string ShowHelp(const std::string& topic);
void OpenHelpTopic(const std::string& topic);
void OpenHelpDocument(std::int32_t item);
void OpenLocalHelpPage(const std::string& page);
void OpenWebLink(std::int32_t link);
// Empty when a local page is missing and the user declines the default.
std::string BuildHelpReference(const std::string& topic, bool local, bool prefix);

// Every byte not in keep becomes the escape mark and two hex digits.
std::string PercentEncode(const std::string& text, const std::string& keep);
std::string PercentEncodeReference(const std::string& text);
// Escape groups become their byte; a group cut short by the end of the text,
// or with a character that is not a hex digit, stays as it is.
std::string PercentDecode(const std::string& text);
