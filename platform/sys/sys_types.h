// The basic system types under the names the system calls of namespace sys
// use.
#pragma once

#include "base/wintypes.h"

namespace sys {

using win::BOOL;
using win::DWORD;
using win::FALSE;
using win::HANDLE;
using win::HGLOBAL;
using win::HMODULE;
using win::INT;
using win::LONG;
using win::LPCSTR;
using win::LPSTR;
using win::TRUE;
using win::UINT;

}  // namespace sys
