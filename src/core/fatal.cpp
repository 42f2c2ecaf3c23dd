#include "core/fatal.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "core/alerts.h"
#include "core/string_lists.h"
#include "win/focus.h"
#include "win/messagebox.h"
#include "win/program_resources.h"

bool FatalErrorFlag = false;

namespace {

FatalShutdownProc gFatalShutdown = nullptr;
FatalDialogProc gFatalDialog = nullptr;

}  // namespace

void ExitProgram() {
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(1);
}

void LoadProgramText(int id, char (&buffer)[256]) {
  buffer[0] = '\0';
  if (win::LoadString(nullptr, static_cast<win::UINT>(id), buffer, sizeof buffer) <= 0) buffer[0] = '\0';
}

void ReportFailedCall(int callNameId) {
  char format[256];
  char title[256];
  char callName[256];
  char text[512];
  LoadProgramText(kStrCallFailedFormat, format);
  LoadProgramText(kStrFatalErrorTitle, title);
  LoadProgramText(callNameId, callName);
  std::snprintf(text, sizeof text, format, callName);
  win::MessageBeep(win::MB_ICONHAND);
  win::MessageBox(win::GetFocus(), text, title, win::MB_ICONERROR);
  ExitProgram();
}

void FatalErrorExit(const char* text1, const char* text2) {
  FatalErrorFlag = true;
  if (gFatalShutdown != nullptr) gFatalShutdown();
  ParamText(text1, text2, "", "");
  if (gFatalDialog != nullptr && gFatalDialog()) ExitProgram();
  char title[256];
  char text[1024];
  LoadProgramText(kStrFatalErrorTitle, title);
  if (text2[0] == '\0') std::snprintf(text, sizeof text, "%s", text1);
  else std::snprintf(text, sizeof text, "%s\n%s", text1, text2);
  win::MessageBox(nullptr, text, title, win::MB_ICONERROR);
  ExitProgram();
}

void ReportInternalError(std::int32_t errorNumber, const char* place) {
  char number[16];
  std::snprintf(number, sizeof number, "%ld", static_cast<long>(errorNumber));
  sys::CString text1 = NewListStringParams(number, "", "", "", kInternalErrorStringList, kInternalErrorNumberItem);
  sys::CString text2;
  if (place[0] != '\0') {
    text2 = NewListStringParams("", place, "", "", kInternalErrorStringList, kInternalErrorPlaceItem);
  }
  FatalErrorExit(text1, text2);
}

void AlertInternalMessage(const char* text) {
  ShowMessage(NewListStringParams(text, "", "", "", kInternalErrorStringList, kInternalErrorMessageItem));
}

void SetFatalShutdownHook(FatalShutdownProc hook) { gFatalShutdown = hook; }
void SetFatalDialogHook(FatalDialogProc hook) { gFatalDialog = hook; }
