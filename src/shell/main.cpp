// Program entry: hands the argument text to WinMain.
#include <string>

#include "shell/program_entry.h"

int main(int argc, char** argv) {
  std::string arguments;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) arguments += ' ';
    arguments += argv[i];
  }
  return WinMain(arguments, 1);
}
