// The program from start to end: WinMain registers the classes and the
// program's messages, makes the frame (MDI client and status bar), installs
// the menu bar, starts the engines, and names the company file to open (the
// one on the command line, else the sample company in the user's data
// folder, made on the first run), whose sign-on window then opens; it runs
// the main loop and, once the quit flag is set, releases everything in
// reverse order.
#pragma once

#include <cstdint>
#include <string>

#include "win/window.h"

constexpr std::int32_t kCommandCentreKind = 0;
constexpr std::int32_t kAboutCommand = 20101;
constexpr std::int32_t kExitCommand = 20223;
constexpr const char* kSampleCompanyName = "sample.zrv";
constexpr const char* kAdministratorName = "Administrator";

// Runs the program on the argument text (the command line after the program
// name); answers the exit code.
int WinMain(const std::string& argumentText, int showCommand);

// The sample company file's path: $XDG_DATA_HOME/zorv (else
// ~/.local/share/zorv) and the sample name; the folder is made when missing.
std::string SampleCompanyPath();
// Makes a new company file at path: the file, its company record and an
// administrator's settings record with an empty password, then closes it.
// False on failure.
bool CreateSampleCompanyFile(const std::string& path);

// The status bar's text of pane 0, as shown.
std::string StatusBarText();
// Whether the last run was hidden ("QUIET").
bool HiddenRun();
// The program file's name without folder and extension ("ZORV" when it
// cannot be read): it names the program's registered messages and, when it
// differs from "ZORVT", follows the frame's title in brackets.
const std::string& ApplicationName();
// The six program constants of 'Lngs' 810, read at start-up when present.
constexpr int kProgramConstantCount = 6;
extern std::int32_t ProgramConstants[kProgramConstantCount];
// Sets the quit flag when a start-up allocation gave nothing.
void QuitIfNull(const void* pointer);
// Shows the company file's name in the status bar's second pane and keeps
// it there.
void ShowCompanyFileName(const char* text);

// Called once start-up is done, just before the main loop: the start-up
// test drives the program from it and the benchmark ends the run there.
using StartupHook = void (*)();
void SetStartupHook(StartupHook hook);
