// Accelerator tables: keys that become menu commands.
//
// An entry matches a key press (FVIRTKEY: the virtual key, with exactly the
// modifiers FSHIFT, FCONTROL and FALT that are held) or a typed character
// (without FVIRTKEY). TranslateAccelerator sends the window WM_COMMAND
// (MAKELONG(cmd, 1), 0) and answers TRUE for a match. The end-of-table mark
// 0x80 of a resource table is kept as it is given, as the program checks
// for it when it copies a table.
#pragma once

#include "win/message_queue.h"
#include "win/window.h"

namespace win {

constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;
constexpr BYTE kAccelEndMark = 0x80;

struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};

// Null for no entries or more than 32767.
HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// Copies up to count entries; with a null buffer answers the table's size.
int CopyAcceleratorTable(HACCEL table, ACCEL* entries, int count);
int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg);
// The accelerator resource of the program file with the name: entries of
// 8 bytes (flags, key, command, a zero word; the last flags carry the end
// mark). Null when there is none or it is malformed. The instance is ignored.
HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name);

}  // namespace win
