// The classes that exist before the program registers its own: the
// controls, dialogs, menus and tooltips, and the MDI client.
#include "win/controlsInt.h"
#include "win/winInt.h"

namespace win::internal {

void RegisterSystemClasses() {
  RegisterControlClasses();
  RegisterMdiClientClass();
}

}  // namespace win::internal
