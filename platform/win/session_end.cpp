// Ending the process when the session ends with nobody to answer
// (session_end.h).
#include "win/session_end.h"

#include <unistd.h>

#include <cstdio>

namespace win {
namespace {

SessionEndHandler sessionEndHandler = nullptr;
bool ending = false;

}  // namespace

void SetSessionEndHandler(SessionEndHandler handler) { sessionEndHandler = handler; }

// _exit, not exit: the exit handlers would tear the display connection down
// (waiting for answers from a display that may be gone) and run the
// destructors of objects other threads still use.
void EndSession(int status) {
  if (!ending && sessionEndHandler != nullptr) {
    ending = true;
    sessionEndHandler();
  }
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(status);
}

}  // namespace win
