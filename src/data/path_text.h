// Helpers on path texts: joining a folder and a name, splitting a path into
// folder, name and extension, bounded text copies, the current folder.
//
// Path rules: "\" and "/" both separate folders. The name part follows the
// last separator; the folder part runs up to and including it. The extension
// is the text after the last dot when no separator follows that dot. The
// base name is the name part without its last dot and extension.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

using sys::CString;

constexpr int kPathCapacity = 260;  // a path of at most 259 characters and its NUL
constexpr int kMaxNameLength = 256;

// Folder, separator (a backslash unless the folder ends with one) and name;
// a name part above 256 characters is cut before its extension; empty when
// both are empty or the join would pass 260 characters.
CString JoinPath(const char* folder, const char* name);
CString GetDirectoryPart(const char* path);
// The process's current folder, ending with a separator.
CString GetCurrentFolder();
bool EndsWithSeparator(const char* text);
void RemoveTrailingSeparator(CString& text);
// The text before its last dot, separators not considered.
CString RemoveExtension(const char* text);
CString FileNamePart(const char* path);
CString BaseNamePart(const char* path);
CString ExtensionPart(const char* path);

// Name, then ext (with a dot added unless it begins with one); false when it
// does not fit the capacity with its NUL.
bool ComposeFileName(char* buffer, int capacity, const char* name, const char* ext);
bool ComposeFileName(CString& result, const char* name, const char* ext);

// Bounded copies: the rest of the buffer is zeroed; a copy that does not fit
// fails and leaves the buffer unchanged.
bool CopyText(char* buffer, int capacity, const char* text);
bool CopyTextBounded(char* buffer, int capacity, const char* text, int n);
bool AppendText(char* buffer, int capacity, const char* text);
bool AppendTextBounded(char* buffer, int capacity, const char* text, int n);
bool CopyFileNamePart(char* buffer, int capacity, const char* path);
bool CopyBaseNamePart(char* buffer, int capacity, const char* path);
// The extension with its leading dot; empty when there is none.
bool CopyExtensionPart(char* buffer, int capacity, const char* path);
