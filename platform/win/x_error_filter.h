// A filter in front of Xlib's error handler for the SDL back end on X.
//
// SDL wakes its event wait from other threads (a message posted by the
// notification or open-request threads) by sending an event to one of the
// program's windows over a second connection. When the main thread closes
// that window meanwhile, the server answers the send with BadWindow, and
// Xlib's default handler ends the whole program from the posting thread.
// The filter drops exactly that error, a send to a window that is gone, and
// hands every other error to the handler that was there before.
//
// When the display itself goes away the session ends (session_end.h)
// instead of Xlib ending the program from inside its call.
#pragma once

namespace win::internal {

// Puts the filter in front of the present handler (again, when another was
// set since); nothing when the display is not X.
void FilterSendsToClosedWindows();

// Called on the user-interface thread: a lost display connection ends the
// session from that thread; nothing when the display is not X.
void EndSessionWhenDisplayGoes();

}  // namespace win::internal
