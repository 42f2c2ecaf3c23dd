// The command-line form of the program that puts a company on a database
// server or takes it off one:
//   zorv --put-on-server <company file> <connection string> <locator file>
//   zorv --take-off-server <locator file> <company file>
#pragma once

// Whether the arguments ask for a copy; if so, runs it, prints what
// happened and leaves the program's exit status in *status.
bool RunServerCopy(int argc, char** argv, int* status);
