// Program entry: a copy of a company onto a database server or off it runs
// from the command line alone; anything else hands the argument text to
// WinMain.
#include <string>

#include "shell/program_entry.h"
#include "shell/server_copy.h"

int main(int argc, char** argv) {
  int status = 0;
  if (RunServerCopy(argc, argv, &status)) return status;
  std::string arguments;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) arguments += ' ';
    arguments += argv[i];
  }
  return WinMain(arguments, 1);
}
