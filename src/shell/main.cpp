// Program entry: hands the argument text to WinMain. ZORV_EXIT_AFTER_STARTUP
// set to 1 ends the run as soon as start-up is done, for timing start-up and
// shut-down.
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/quit_flag.h"
#include "shell/program_entry.h"

int main(int argc, char** argv) {
  std::string arguments;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) arguments += ' ';
    arguments += argv[i];
  }
  const char* exitAfterStartup = std::getenv("ZORV_EXIT_AFTER_STARTUP");
  if (exitAfterStartup != nullptr && std::strcmp(exitAfterStartup, "1") == 0) {
    SetStartupHook([] { QuitFlag = 1; });
  }
  return WinMain(arguments, 1);
}
