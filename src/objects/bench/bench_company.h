// The set-up the benchmarks share: the message pump, a headless frame with
// the program's resources, fonts and the list windows' child class, and a
// new company file in a temporary folder.
#pragma once

#include <cstdint>
#include <string>

#include "temp_folder.h"
#include "win/window.h"

// Dispatches every waiting message; with keysAsMainLoop, keys first go
// through the windows' pre-translation as in the program's main loop, which
// hands them to the window in front.
void PumpMessages(bool keysAsMainLoop = false);

// Points the resource folder at the benchmark's own folder, where the build
// puts the program's resource files, and opens them.
void OpenProgramResources();

// Headless drawing, the program's resources and default fonts, a frame
// window with its MDI client and an empty window table; registerProcedures,
// when given, registers the window procedures of the kinds a benchmark opens
// before the registry is built. Child windows take childProc, or by default
// the list windows' procedure (which draws a kind's rows, not its window).
void SetUpHeadlessFrame(void (*registerProcedures)(), win::WNDPROC childProc = nullptr);

// A child window procedure that paints a window as the program's does: the
// kind draws itself into the paint context (the list windows' procedure
// asks instead for its rows, which an entry window answers by asking to be
// painted again, without end).
win::LRESULT KindPaintingChildProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// A new company file in the folder, open and shared, with no records.
void CreateEmptyCompanyFile(const TempFolder& folder);

// A new company file in the folder, open and shared by one registered user,
// with its company record for the fiscal year 2025 ending in December.
void CreateCompanyFileOf2025(const TempFolder& folder);

// A company file made fresh in its own temporary folder, written, closed and
// opened again as a user opens it, with a signed-on user's settings record,
// its fiscal year ending in December; closed with the engine when it goes.
class CompanyFileForBench {
 public:
  explicit CompanyFileForBench(std::int16_t fiscalYear = 2025);
  ~CompanyFileForBench();
  CompanyFileForBench(const CompanyFileForBench&) = delete;
  CompanyFileForBench& operator=(const CompanyFileForBench&) = delete;

  std::string Folder(const char* name) const { return folder_.Native(name); }
  // The company file's size with its write-ahead log and other companions.
  std::uintmax_t FileSize() const;

 private:
  TempFolder folder_;
};
