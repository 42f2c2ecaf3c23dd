// Profile (INI) files with the Windows rules: sections and keys are found
// without regard to case; a missing file, section or key gives the default;
// writing creates the file, the section and the key as needed; writing a
// null value deletes the key and a null key deletes the whole section.
// Values are Windows-1252 text; surrounding blanks are trimmed and a value in
// matching quotes loses them.
//
// The system profile (GetProfileString and friends) is the file win.ini in
// the user's settings folder: $ZORV_SYSTEM_PROFILE when set (tests), else
// $XDG_CONFIG_HOME/zorv/win.ini, else ~/.config/zorv/win.ini. Its [intl]
// section overrides the international settings, which otherwise come from
// the locale (intl_source.h).
#pragma once

#include <string>

#include "sys/sys_types.h"

namespace sys {

// Copies the value (or the default, null taken as "") into the buffer,
// cut to size - 1 bytes, and answers the length copied.
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                              DWORD size, LPCSTR fileName);
// The value's leading decimal number (an optional sign, then digits); the
// default when the key is missing; 0 when the value starts with no digit.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

DWORD GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size);
UINT GetProfileInt(LPCSTR section, LPCSTR key, INT defaultValue);
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);

// The system profile's path in the program's form.
std::string SystemProfilePath();

}  // namespace sys
