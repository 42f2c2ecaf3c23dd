// String lists: the 'STR#' resources of the external resource files, read by
// list id and item number (from 1), with the parameter markers "^0" to "^3"
// filled in at run time.
//
// Policy: a missing list or item is not an error; the text is empty and
// nothing is reported. A list is read from its file on every call (the
// resource is released again at once). Texts hold at most 255 characters.
#pragma once

#include <cstdint>

#include "sys/cstring.h"

// The item's text; empty when the list is missing, the number is below 1 or
// above the count, or the item is empty. With the Chinese character-set
// switch on, the first trade-mark and registered signs become "(TM)" and
// "(R)", and for code pages 936 and 950 the first multiplication, pound, cent
// and yen signs become their double-byte forms.
sys::CString GetIndString(std::int32_t listId, std::int32_t item);
// How many items the list holds; 0 for a missing list.
std::int32_t CountIndStrings(std::int32_t listId);

// The same text copied into a 256-byte buffer: at most 255 characters and a
// terminating zero.
void GetIndStringToBuffer(char* buffer, std::int32_t listId, std::int32_t item);
void LoadListString(sys::CString& text, std::int32_t listId, std::int32_t item);
sys::CString NewListString(std::int32_t listId, std::int32_t item);

// The four alert parameters, empty at start; read by the alert and dialog
// item substitution and by the fatal dialog.
void ParamText(const char* text0, const char* text1, const char* text2, const char* text3);
const sys::CString& GetParamText(int index);

// Replaces every "^0" by text 0, then every "^1" by text 1, then "^2", then
// "^3"; the search goes on behind each inserted text.
void SubstituteParams(sys::CString& text, const char* text0, const char* text1, const char* text2,
                      const char* text3);
void LoadListStringParams(sys::CString& text, std::int32_t listId, std::int32_t item, const char* text0,
                          const char* text1, const char* text2, const char* text3);
// As LoadListStringParams, except that an empty item is returned without
// substitution.
sys::CString NewListStringParams(const char* text0, const char* text1, const char* text2, const char* text3,
                                 std::int32_t listId, std::int32_t item);
sys::CString NewListStringParams2(std::int32_t listId, std::int32_t item, const char* text0, const char* text1,
                                  const char* text2, const char* text3);

// The Chinese character-set switch, set at start-up from the system's code
// page: on for 936 (Simplified) and 950 (Traditional), off otherwise.
void SetChineseCharacterSet(std::uint32_t codePage);
bool ChineseCharacterSet();
