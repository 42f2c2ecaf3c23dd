#include "win/backend.h"

namespace win::internal {

std::unique_ptr<Backend> MakeSdlBackend() { return nullptr; }

}  // namespace win::internal
