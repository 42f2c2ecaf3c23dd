// The end of the program's session when nobody is there to answer: the
// session's termination signal, or the display going away under it. The
// program gives a handler that puts its data in order without asking
// anything or drawing; the window system then ends the process at once,
// without closing windows (their closing could ask or draw on a display
// that no longer answers).
#pragma once

namespace win {

using SessionEndHandler = void (*)();

// The handler run by EndSession; null for none.
void SetSessionEndHandler(SessionEndHandler handler);

// Runs the handler once on the calling thread and ends the process with
// the status. The back ends call it on the user-interface thread.
[[noreturn]] void EndSession(int status);

// Exit statuses: the session ended by its termination signal, or by the
// display going away.
constexpr int kSessionEndedBySignal = 0;
constexpr int kSessionEndedByDisplayLoss = 1;

}  // namespace win
