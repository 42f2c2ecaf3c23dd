// The new company file assistant (window kind 59), laid out by its window
// resource: nine pages that collect the new company settings (introduction,
// company information, accounting period, its confirmation, how the
// accounts list starts, the kind of business with a preview of its
// accounts, the company file, the creation with its progress, the
// conclusion), a step list over a picture beside them, and Back, Next,
// Cancel and Finish. Every page is worked with the keyboard (Tab, Return
// for the default button, Escape for Cancel) and the mouse; in the address,
// which has several lines, Return starts a new line.
//
// The company file goes in the user's data folder under a name made from
// the company name; a typed name must be a plain file name (no path
// separator, no leading period, only the allowed characters). Finish hands
// the new file and its administrator's name to the shell, which opens the
// file and signs on as that administrator.
#pragma once

#include <cstdint>
#include <string>

#include "win/window.h"

constexpr std::int32_t kNewCompanyAssistantKind = 59;
constexpr int kAssistantPages = 9;
// Buttons.
constexpr int kAssistantNext = 23;
constexpr int kAssistantBack = 24;
constexpr int kAssistantCancel = 25;
constexpr int kAssistantBrowse = 28;
constexpr int kAssistantFinish = 29;
// Fields typed in place.
constexpr int kAssistantCompanyName = 1002;
constexpr int kAssistantTaxId = 1003;
constexpr int kAssistantAddress = 1004;  // several lines
constexpr int kAssistantPhone = 1005;
constexpr int kAssistantFax = 1006;
constexpr int kAssistantEmail = 1007;
constexpr int kAssistantFiscalYear = 1008;
constexpr int kAssistantFilePath = 1023;
// Pop-up fields (their text id + 1, their arrow id + 2).
constexpr int kAssistantLastMonth = 1040;
constexpr int kAssistantConversionMonth = 1050;
constexpr int kAssistantPeriods = 1060;
constexpr int kAssistantIndustry = 1180;
// List controls: the kinds of business, a row a kind (its first cell 4001),
// and the accounts the chosen kind starts with (first cell 8002).
constexpr int kAssistantBusinessType = 9;
constexpr int kAssistantPreview = 17;
constexpr std::int32_t kAssistantBusinessTypeCell = 4001;
constexpr std::int32_t kAssistantPreviewCell = 8002;
// The radio buttons of the accounts list choice: + choice 1 to 3.
constexpr int kAssistantChoiceBase = 1014;

// Opens the new file and signs on as its administrator (set by the shell).
using NewCompanyFinishProc = void (*)(const std::string& path, const std::string& userName);
void SetNewCompanyFinishProc(NewCompanyFinishProc proc);

// The kind's open procedure.
void OpenNewCompanyAssistant(std::int32_t unused);
void CloseNewCompanyAssistant();
win::HWND NewCompanyAssistantHandle();
int NewCompanyAssistantPage();
// The text of a field typed in place as the assistant holds it.
std::string NewCompanyAssistantText(int field);
// The step under the mouse (its line of the step list), -1 for none.
int NewCompanyAssistantHoverStep();

// The file name made from a company name: characters outside the allowed
// sets replaced (once in a row) or dropped, cut so that the extension fits
// 31 characters, the fallback name when nothing is left.
std::string DefaultFileName(const std::string& companyName);
// Whether a typed file name may name a company file.
bool IsAllowedCompanyFileName(const std::string& name);
// The user's data folder for company files, made when missing.
std::string CompanyFilesFolder();
