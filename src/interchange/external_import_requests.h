// Imports asked for by an outside program: a request kind (1 to 31) and
// option flags name the import kind and its options; the file of fixed name
// (string list 5058) in the open company file's folder is read in the
// kind's field order and imported quietly, without dialogs. The outside
// program reads the run's log file back from the same folder.
//
// Design notes
// - Requests come only through the program's same-user request socket
//   (shell/open_requests.h), never from a bare window message: any
//   program on the desktop can post a message.
// - Option flags: 0x2 comma dialect (else tab), 0x4 the first record is a
//   header and is skipped, 0x10, 0x20 and 0x100 the duplicate option,
//   0x40 and 0x80 the identification option.
// - Alerts the recordings raise during the run take their first answer
//   without showing, as in a hidden run.
// - The file is untrusted input: it is read only through the import
//   reader and the kind's importer, as a file the user chose would be.
#pragma once

#include <cstdint>

// The import kind and file name item (string list 5058) of a request
// kind; false for a kind outside 1 to 31.
bool ExternalImportKind(std::int32_t requestKind, std::int32_t* importKind, std::int16_t* fileItem);
// Sets the import settings' dialect, header, duplicate and identification
// options from the flags for the import kind.
void ApplyExternalImportOptions(std::int32_t flags, std::int32_t importKind);
// Runs the request; false when the kind is unknown, refused or its file
// cannot be opened (no log is written then, except for a refused kind,
// whose log says why).
bool HandleExternalImportRequest(std::int32_t flags, std::int32_t requestKind);
