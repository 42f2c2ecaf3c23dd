// Private shell declarations: the back ends hand dropped files over here.
#pragma once

#include <string>
#include <vector>

#include "base/wintypes.h"

namespace win::internal {

// Posts WM_DROPFILES to the window under the point that takes files (or its
// nearest ancestor that does); false when none does.
bool DeliverDroppedFiles(POINT screen, const std::vector<std::string>& utf8Files);

}  // namespace win::internal
