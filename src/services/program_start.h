// Starting outside programs for a ProgramRunner (data/program_runner.h):
// the company-file upgrader, the optimiser and the tax-forms viewer.
//
// The program is started directly from an argument list, never through a
// shell and never as one joined command line: the program's path is the
// first element, the runner's argument text (when not empty) the next, the
// document's path (when set) the last, each whole however long it is and
// whatever blanks or quotes it holds. Quoting is therefore never needed;
// the quote flag is accepted and changes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/program_runner.h"

// The argument list the runner's program is started with, in system form
// for the program's path and in program form (Windows-1252) for the rest.
std::vector<std::string> ProgramArguments(const ProgramRunner& runner);

// Starts the runner's program and, with wait, waits without a time limit
// for it to end. 1 when the process was made (and, with wait, has ended);
// 0 when the program's path is empty, the file is missing or the process
// could not be made.
std::int32_t RunProgramAndWait(ProgramRunner& runner, bool quote, bool wait);

// Makes RunProgramAndWait the starter of every ProgramRunner.
void InstallProgramStarter();
