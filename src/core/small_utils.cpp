#include "core/small_utils.h"

#include <cmath>
#include <cstring>

#include "core/string_utils.h"
#include "win/window.h"

std::int32_t CachedCompanyField148 = 0;

namespace {

constexpr std::int32_t kBufferSize256 = 256;
constexpr std::int32_t kFirstCurrencyControlId = 16384;
constexpr std::int32_t kLastCurrencyControlId = 16402;

}  // namespace

void CopyStringBounded(const char* source, char* destination, std::int32_t size) {
  if (size < 1) return;
  std::size_t length = strnlen(source, static_cast<std::size_t>(size - 1));
  std::memcpy(destination, source, length);
  destination[length] = '\0';
}

void CopyString256(const char* source, char* destination) { CopyStringBounded(source, destination, kBufferSize256); }
void CopyToBuffer256(const char* source, char* destination) { CopyStringBounded(source, destination, kBufferSize256); }

void ConcatToBuffer(const char* a, const char* b, char* destination, std::int32_t size) {
  if (size < 1) return;
  sys::CString joined = sys::CString(a) + b;
  TruncateString(joined, size - 1, true);
  CopyStringBounded(joined, destination, size);
}

void ConcatToBuffer256(const char* a, const char* b, char* destination) {
  ConcatToBuffer(a, b, destination, kBufferSize256);
}

bool CStringIsEmpty(const sys::CString& s) { return s.IsEmpty(); }
std::int32_t CStringLength(const sys::CString& s) { return s.GetLength(); }
sys::CString CStringLeftSafe(const sys::CString& s, std::int32_t n) { return s.Left(n); }
sys::CString CStringRightSafe(const sys::CString& s, std::int32_t n) { return s.Right(n); }

sys::CString CStringMidSafe(const sys::CString& s, std::int32_t start, std::int32_t count) {
  return (start >= 0 && start < s.GetLength()) ? s.Mid(start, count) : sys::CString();
}

sys::CString CStringMidFrom(const sys::CString& s, std::int32_t start) {
  return (start >= 0 && start < s.GetLength()) ? s.Mid(start) : sys::CString();
}

std::int32_t CStringReverseFind(const sys::CString& s, char ch) { return s.ReverseFind(ch); }

sys::CString TakeLeftChars(sys::CString& s, std::int32_t n) {
  if (n <= 0) return sys::CString();
  sys::CString taken = s.Left(n);
  s = s.Mid(n);
  return taken;
}

sys::CString StringFromText(const char* text) { return sys::CString(text); }

sys::CString GetWindowTextString(win::HWND window) {
  char text[kBufferSize256] = {};
  win::GetWindowText(window, text, kBufferSize256);
  return sys::CString(text);
}

bool StringsEqual(const char* a, const char* b, bool matchCase) {
  sys::CString first(a);
  return (matchCase ? first.Compare(b) : first.CompareNoCase(b)) == 0;
}

bool TestBit(const std::uint8_t* bytes, std::int32_t i) { return (bytes[i / 8] >> (i % 8)) & 1; }

void SetBit(std::uint8_t* bytes, std::int32_t i) { bytes[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8)); }

std::int32_t GetCachedCompanyField148() { return CachedCompanyField148; }

void DefaultToCompanyField148(std::int32_t* word) {
  if (*word == 0) *word = CachedCompanyField148;
}

bool IsCurrencyControlId(std::int32_t id) { return id >= kFirstCurrencyControlId && id <= kLastCurrencyControlId; }

bool PointInRect(std::int32_t x, std::int32_t y, const win::RECT& rect) {
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

double FloatAbs(double value) { return std::fabs(value); }
