// The new company file assistant (window kind 59): nine pages that collect
// the new company settings (introduction, company information, accounting
// period, its confirmation, how the accounts list starts, the kind of
// business with a preview of its accounts, the company file, the creation
// with its progress, the conclusion), a step list beside them, and Back,
// Next, Cancel and Finish. Every page is worked with the keyboard (Tab,
// arrows, Return for the default button, Escape for Cancel) and the mouse.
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
// Control ids: the buttons, the fields, and the three radio buttons of
// the accounts list choice (kept clear of the ids of OK and Cancel).
constexpr int kAssistantNext = 23;
constexpr int kAssistantBack = 24;
constexpr int kAssistantCancel = 25;
constexpr int kAssistantBrowse = 28;
constexpr int kAssistantFinish = 29;
constexpr int kAssistantFieldBase = 1000;  // + the field number
constexpr int kAssistantCompanyName = kAssistantFieldBase + 2;
constexpr int kAssistantFiscalYear = kAssistantFieldBase + 8;
constexpr int kAssistantLastMonth = kAssistantFieldBase + 9;
constexpr int kAssistantConversionMonth = kAssistantFieldBase + 10;
constexpr int kAssistantIndustry = kAssistantFieldBase + 18;
constexpr int kAssistantBusinessType = kAssistantFieldBase + 20;
constexpr int kAssistantPreview = kAssistantFieldBase + 22;
constexpr int kAssistantFilePath = kAssistantFieldBase + 23;
constexpr int kAssistantChoiceBase = kAssistantFieldBase + 14;  // + choice 1 to 3

// Opens the new file and signs on as its administrator (set by the shell).
using NewCompanyFinishProc = void (*)(const std::string& path, const std::string& userName);
void SetNewCompanyFinishProc(NewCompanyFinishProc proc);

// The kind's open procedure.
void OpenNewCompanyAssistant(std::int32_t unused);
void CloseNewCompanyAssistant();
win::HWND NewCompanyAssistantHandle();
int NewCompanyAssistantPage();
// The mouse-over handler of the step list: redraws the step the mouse left
// in its own style and the one under it (NewCompanyAssistantHoverStep, -1
// for none) in the highlight colour.
void NewCompanyAssistant_Hover(int previousStep);
int NewCompanyAssistantHoverStep();

// The file name made from a company name: characters outside the allowed
// sets replaced (once in a row) or dropped, cut so that the extension fits
// 31 characters, the fallback name when nothing is left.
std::string DefaultFileName(const std::string& companyName);
// Whether a typed file name may name a company file.
bool IsAllowedCompanyFileName(const std::string& name);
// The user's data folder for company files, made when missing.
std::string CompanyFilesFolder();
