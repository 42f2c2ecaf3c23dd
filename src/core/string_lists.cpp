#include "core/string_lists.h"

#include <cstring>
#include <string>

#include "core/memory.h"
#include "core/resource_files.h"

namespace {

constexpr int kMaxItemLength = 255;
constexpr int kParamCount = 4;
constexpr std::uint32_t kCodePageGbk = 936;
constexpr std::uint32_t kCodePageBig5 = 950;

sys::CString gParams[kParamCount];
bool gChinese = false;
std::uint32_t gCodePage = 0;

// Western signs and their double-byte forms, in the order they are replaced.
struct Replacement {
  char sign;
  const char* gbk;
  const char* big5;
};
constexpr Replacement kDoubleByteSigns[] = {
    {'\xD7', "\xA1\xC1", "\xA1\xD1"},  // multiplication sign
    {'\xA3', "\xA1\xEA", "\xA2\x47"},  // pound sign
    {'\xA2', "\xA1\xE9", "\xA2\x46"},  // cent sign
    {'\xA5', "\xA3\xA4", "\xA2\x44"},  // yen sign
};

void ReplaceFirst(sys::CString& text, char sign, const char* replacement) {
  int at = text.Find(sign);
  if (at < 0) return;
  text.Delete(at, 1);
  text.Insert(at, replacement);
}

// Each sign's first occurrence is looked up in the text as it was before any
// double-byte form went in, so that a form holding another sign's byte (the
// Big5 pound sign holds the cent sign's byte) is never replaced again.
void ReplaceSignsWithDoubleByteForms(sys::CString& text) {
  const std::string original = text.c_str();
  std::string adapted;
  bool done[sizeof kDoubleByteSigns / sizeof kDoubleByteSigns[0]] = {};
  for (char c : original) {
    const char* form = nullptr;
    for (std::size_t i = 0; i < sizeof done && form == nullptr; ++i) {
      if (!done[i] && kDoubleByteSigns[i].sign == c) {
        done[i] = true;
        form = gCodePage == kCodePageGbk ? kDoubleByteSigns[i].gbk : kDoubleByteSigns[i].big5;
      }
    }
    if (form != nullptr) {
      adapted += form;
    } else {
      adapted += c;
    }
  }
  text = adapted.c_str();
}

void AdaptForChinese(sys::CString& text) {
  ReplaceFirst(text, '\x99', "(TM)");
  ReplaceFirst(text, '\xAE', "(R)");
  if (gCodePage == kCodePageGbk || gCodePage == kCodePageBig5) ReplaceSignsWithDoubleByteForms(text);
}

// Item n of a converted 'STR#' block of size bytes; empty when it is not there.
sys::CString ListItem(const std::uint8_t* list, std::int32_t size, std::int32_t item) {
  std::int16_t count = 0;
  if (size < 2) return sys::CString();
  std::memcpy(&count, list, 2);
  if (item < 1 || item > count) return sys::CString();
  std::int32_t at = 2;
  for (std::int32_t i = 1; i < item; ++i) at += 1 + list[at];
  return sys::CString(reinterpret_cast<const char*>(list + at + 1), list[at]);
}

void ReplaceAll(sys::CString& text, const char* marker, const char* replacement) {
  text.Replace(marker, replacement ? replacement : "");
}

}  // namespace

sys::CString GetIndString(std::int32_t listId, std::int32_t item) {
  void* list = GetResource(MakeResType("STR#"), listId);
  sys::CString text;
  if (list != nullptr) text = ListItem(static_cast<const std::uint8_t*>(list), GetHandleSize(list), item);
  ReleaseResource(list);
  if (gChinese) AdaptForChinese(text);
  return text;
}

std::int32_t CountIndStrings(std::int32_t listId) {
  void* list = GetResource(MakeResType("STR#"), listId);
  std::int16_t count = 0;
  if (list != nullptr && GetHandleSize(list) >= 2) std::memcpy(&count, list, 2);
  ReleaseResource(list);
  return count;
}

void GetIndStringToBuffer(char* buffer, std::int32_t listId, std::int32_t item) {
  sys::CString text = GetIndString(listId, item);
  int length = text.GetLength() < kMaxItemLength ? text.GetLength() : kMaxItemLength;
  std::memcpy(buffer, text.c_str(), static_cast<std::size_t>(length));
  buffer[length] = '\0';
}

void LoadListString(sys::CString& text, std::int32_t listId, std::int32_t item) {
  char buffer[kMaxItemLength + 1];
  GetIndStringToBuffer(buffer, listId, item);
  text = buffer;
}

sys::CString NewListString(std::int32_t listId, std::int32_t item) {
  sys::CString text;
  LoadListString(text, listId, item);
  return text;
}

void ParamText(const char* text0, const char* text1, const char* text2, const char* text3) {
  const char* texts[kParamCount] = {text0, text1, text2, text3};
  for (int i = 0; i < kParamCount; ++i) gParams[i] = texts[i] ? texts[i] : "";
}

const sys::CString& GetParamText(int index) {
  static const sys::CString kEmpty;
  return index >= 0 && index < kParamCount ? gParams[index] : kEmpty;
}

void SubstituteParams(sys::CString& text, const char* text0, const char* text1, const char* text2,
                      const char* text3) {
  ReplaceAll(text, "^0", text0);
  ReplaceAll(text, "^1", text1);
  ReplaceAll(text, "^2", text2);
  ReplaceAll(text, "^3", text3);
}

void LoadListStringParams(sys::CString& text, std::int32_t listId, std::int32_t item, const char* text0,
                          const char* text1, const char* text2, const char* text3) {
  LoadListString(text, listId, item);
  SubstituteParams(text, text0, text1, text2, text3);
}

sys::CString NewListStringParams(const char* text0, const char* text1, const char* text2, const char* text3,
                                 std::int32_t listId, std::int32_t item) {
  sys::CString text;
  LoadListString(text, listId, item);
  if (!text.IsEmpty()) SubstituteParams(text, text0, text1, text2, text3);
  return text;
}

sys::CString NewListStringParams2(std::int32_t listId, std::int32_t item, const char* text0, const char* text1,
                                  const char* text2, const char* text3) {
  return NewListStringParams(text0, text1, text2, text3, listId, item);
}

void SetChineseCharacterSet(std::uint32_t codePage) {
  gChinese = codePage == kCodePageGbk || codePage == kCodePageBig5;
  gCodePage = gChinese ? codePage : 0;
}

bool ChineseCharacterSet() { return gChinese; }
