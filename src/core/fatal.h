// Fatal ends of the program. The program does not run on after the system
// refuses memory or an object it needs, nor after an internal error: it names
// the failure in a message or in the fatal dialog and ends. ExitProgram is
// the one function that ends the process.
#pragma once

#include <cstdint>

// String resources of the program's string table used by the fatal paths.
constexpr int kStrFatalErrorTitle = 262;
constexpr int kStrCallFailedFormat = 263;
constexpr int kStrNewPtrGlobalAlloc = 264;
constexpr int kStrCreatePopupMenu = 265;
constexpr int kStrCreateDialogIndirect = 266;
constexpr int kStrCreateFontIndirect = 267;
constexpr int kStrGetStockObject = 268;
constexpr int kStrGetDC = 269;
constexpr int kStrCreateCompatibleDC = 270;
constexpr int kStrCreateWindow = 271;
constexpr int kStrCreatePen = 273;
constexpr int kStrCreateMetaFile = 274;
constexpr int kStrCloseMetaFile = 275;
constexpr int kStrCreateSolidBrush = 276;
constexpr int kStrCreatePatternBrush = 277;
constexpr int kStrCreateHatchBrush = 278;
constexpr int kStrCreateRectRgnIndirect = 279;
constexpr int kStrCreateRectRgn = 280;
constexpr int kStrCombineRgn = 281;
constexpr int kStrCreateBitmap = 282;
constexpr int kStrCreateBitmapIndirect = 284;
constexpr int kStrMemoryVeryLowText = 288;
constexpr int kStrMemoryVeryLowTitle = 289;
constexpr int kStrOutOfMemory = 290;
constexpr int kStrNewHandleZeroPointer = 293;
constexpr int kStrNewPtrGlobalLock = 358;
constexpr int kStrNewHandleZeroHandle = 359;

// String list of the internal-error texts: 1 frames a free message (^0),
// 2 states the error number (^0), 3 states the place (^1).
constexpr int kInternalErrorStringList = 20077;
constexpr int kInternalErrorMessageItem = 1;
constexpr int kInternalErrorNumberItem = 2;
constexpr int kInternalErrorPlaceItem = 3;

// Set by FatalErrorExit and never cleared: while it is set the memory purge
// keeps its "out of memory" message to itself.
extern bool FatalErrorFlag;

// Flushes standard output and error and ends the process with status 1.
[[noreturn]] void ExitProgram();

// Shows "Call to <call name> failed." for the call named by the string
// resource, titled as a fatal error, and ends the program.
[[noreturn]] void ReportFailedCall(int callNameId);

// Shows the fatal dialog with the two texts and ends the program.
[[noreturn]] void FatalErrorExit(const char* text1, const char* text2);

// Builds the two texts of an internal error from its number and place and
// ends the program through FatalErrorExit.
[[noreturn]] void ReportInternalError(std::int32_t errorNumber, const char* place);

// Shows a free message framed as an internal-error message; the program
// goes on.
void AlertInternalMessage(const char* text);

// Loads string resource id of the program's string table into the buffer
// (at most 255 characters); empty when there is none.
void LoadProgramText(int id, char (&buffer)[256]);

// --- Steps the upper layers provide -----------------------------------------

// Closes the company data file and shuts both engines down.
using FatalShutdownProc = void (*)();
void SetFatalShutdownHook(FatalShutdownProc hook);

// Shows fatal dialog 129 (its texts are the alert parameters ^0 and ^1,
// already set) and returns when its first button was pressed; false when the
// dialog could not be opened. Without it the two texts are shown in a
// message box.
using FatalDialogProc = bool (*)();
void SetFatalDialogHook(FatalDialogProc hook);
