// Metafiles: a recording context keeps every drawing call as a record in the
// classic record layout; playing runs the records on another context.
#include <cstring>

#include "gfx/gdiInt.h"

namespace gdi {
namespace detail {

bool Recording(const DC& dc) { return dc.dcKind == DCKind::Metafile && dc.recording; }

void RecordWords(DC& dc, WORD function, const std::vector<WORD>& params) {
  std::vector<WORD>& words = *dc.recording;
  const DWORD size = static_cast<DWORD>(3 + params.size());
  words.push_back(LOWORD(size));
  words.push_back(HIWORD(size));
  words.push_back(function);
  words.insert(words.end(), params.begin(), params.end());
}

void Record(DC& dc, WORD function, std::initializer_list<WORD> params) {
  RecordWords(dc, function, std::vector<WORD>(params));
}

void RecordSelectObject(DC& dc, HGDIOBJ object) {}

}  // namespace detail
}  // namespace gdi
