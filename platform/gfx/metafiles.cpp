// Metafiles: a recording context keeps every drawing call as a record in the
// classic record layout (size in words, function, parameters in reverse
// order); playing runs the records on another context. Objects selected
// while recording are recorded as creation records that fill the next slot
// of the handle table, followed by a selection of that slot.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx/gdiInt.h"

namespace gdi {
namespace detail {

// Turns drawing calls into a stream of 16-bit words and back into calls. While a metafile context
// is open, records are appended to its word vector; CloseMetaFile adds the end record and moves
// the vector into a Metafile object. EnumMetaFile walks the records by their size field and gives
// each to a callback, and PlayMetaFile's callback passes them to PlayMetaFileRecord, which reads
// parameters through the bounds-checked Params. Recording numbers its objects in creation order,
// and playback must fill its handle table in that same order for the selections to match.
bool Recording(const DC& dc) { return dc.dcKind == DCKind::Metafile && dc.recording; }

// The context must be recording, since the vector is used without a test. The size counts the
// three header words too: a record with two parameters is stored as 5, 0, function and the two
// words.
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

namespace {

// Packs bytes into words, low byte first, and pads an odd last byte with zero: 1, 2, 3 becomes
// 0x0201, 0x0003.
void AppendBytes(std::vector<WORD>& params, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const BYTE*>(data);
  for (std::size_t i = 0; i < size; i += 2) {
    params.push_back(static_cast<WORD>(bytes[i] | (i + 1 < size ? bytes[i + 1] << 8 : 0)));
  }
}

// An 8x8 pattern as a packed 32-bit DIB (or a 1-bit one for a monochrome
// pattern, whose colours then come from the playing context).
void AppendPatternDib(std::vector<WORD>& params, const Brush& brush) {
  BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), 8, 8, 1, static_cast<WORD>(brush.mono ? 1 : 32)};
  AppendBytes(params, &header, sizeof header);
  if (brush.mono) {
    const RGBQUAD colours[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    AppendBytes(params, colours, sizeof colours);
  }
  // The header's height is positive, so the bottom row goes first.
  for (int y = 7; y >= 0; --y) {
    if (brush.mono) {
      // Eight one-bit pixels fill one byte, but DIB rows are padded to four.
      BYTE row[4] = {};
      for (int x = 0; x < 8; ++x) {
        // The leftmost pixel takes the highest bit: x = 0 sets 0x80 and x = 7 sets 0x01.
        if (brush.tile[static_cast<std::size_t>(y * 8 + x)]) row[0] |= static_cast<BYTE>(0x80 >> x);
      }
      AppendBytes(params, row, sizeof row);
    } else {
      AppendBytes(params, &brush.tile[static_cast<std::size_t>(y * 8)], 32);
    }
  }
}

// The final count also becomes the size of the playback handle table.
WORD NextSlot(DC& dc) { return static_cast<WORD>(dc.recordedObjects++); }

}  // namespace

// Selecting the same object twice records it twice, each time in a new slot. A handle that is not
// a pen, brush or font records nothing and uses no slot.
void RecordSelectObject(DC& dc, HGDIOBJ object) {
  std::vector<WORD> params;
  if (Pen* pen = FindPen(object)) {
    // The width is a point in this record; its y part is the 0, which is why playback finds the
    // colour at word 3.
    params = {static_cast<WORD>(pen->style), static_cast<WORD>(pen->width), 0, LOWORD(pen->colour),
              HIWORD(pen->colour)};
    RecordWords(dc, META_CREATEPENINDIRECT, params);
  } else if (Brush* brush = FindBrush(object)) {
    if (brush->style == BS_PATTERN) {
      params = {5, DIB_RGB_COLORS};  // a DIB pattern
      AppendPatternDib(params, *brush);
      RecordWords(dc, META_DIBCREATEPATTERNBRUSH, params);
    } else {
      params = {static_cast<WORD>(brush->style), LOWORD(brush->colour), HIWORD(brush->colour),
                static_cast<WORD>(brush->hatch)};
      RecordWords(dc, META_CREATEBRUSHINDIRECT, params);
    }
  } else if (Font* font = FindFont(object)) {
    const LOGFONT& lf = font->logFont;
    for (LONG v : {lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight}) {
      params.push_back(static_cast<WORD>(v));
    }
    // Copies the eight one-byte fields from lfItalic on and the face name behind them as one run;
    // CreateFrom reads it back the same way.
    AppendBytes(params, &lf.lfItalic, 8 + LF_FACESIZE);
    RecordWords(dc, META_CREATEFONTINDIRECT, params);
  } else {
    return;
  }
  // Must follow the creation record, because playback fills the slot only when it runs that
  // record.
  Record(dc, META_SELECTOBJECT, {NextSlot(dc)});
}

}  // namespace detail

using namespace detail;

HDC CreateMetaFile(LPCSTR file) {
  // Only metafiles held in memory are supported, so a file name is refused.
  if (file) return nullptr;
  HDC handle = NewContext(DCKind::Metafile);
  FindDC(handle)->recording = std::make_shared<std::vector<WORD>>();
  return handle;
}

HMETAFILE CloseMetaFile(HDC handle) {
  DC* dc = FindDC(handle);
  if (!dc || !Recording(*dc)) return nullptr;
  Record(*dc, META_EOF, {});
  auto metafile = std::make_unique<Metafile>();
  // The words and the object count must be taken before DeleteDC, after which dc no longer points
  // to a live context.
  metafile->words = std::move(*dc->recording);
  metafile->objects = dc->recordedObjects;
  DeleteDC(handle);
  return static_cast<HMETAFILE>(AddObject(std::move(metafile)));
}

BOOL DeleteMetaFile(HMETAFILE handle) {
  // Checked first so that a handle of another kind is not removed from the table.
  if (!FindMetafile(handle)) return FALSE;
  TakeObject(handle);
  return TRUE;
}

namespace {

// Reads the parameters of a record, checking each index against its size.
struct Params {
  const METARECORD* record;
  // Parameter words only, without the three header words.
  DWORD count;
  // Goes false at the first read out of range and stays so. Such reads give 0 or null, which lets
  // callers read several values and test once.
  bool ok = true;
  // Sign-extends, so 0xFFFF reads as -1.
  int Short(DWORD i) { return static_cast<SHORT>(Word(i)); }
  WORD Word(DWORD i) {
    if (i >= count) {
      ok = false;
      return 0;
    }
    return record->rdParm[i];
  }
  // Low word first, as the recorder writes colours.
  DWORD Long(DWORD i) { return Word(i) | (static_cast<DWORD>(Word(i + 1)) << 16); }
  const void* Bytes(DWORD i, std::size_t size) {
    if (i * 2 + size > count * 2) {
      ok = false;
      return nullptr;
    }
    return &record->rdParm[i];
  }
};

// Takes the first empty slot, which matches the recorder's numbering. When the table is full the
// object is deleted, as nothing else would own it.
void AddToTable(HANDLETABLE* table, UINT objects, HGDIOBJ object) {
  for (UINT i = 0; i < objects; ++i) {
    if (!table->objectHandle[i]) {
      table->objectHandle[i] = object;
      return;
    }
  }
  DeleteObject(object);
}

// A packed DIB inside a record, header and bits, copied out of it: a
// record's words are only two-byte aligned, the headers need four.
struct RecordDib {
  std::vector<std::uint32_t> words;
  const BITMAPINFO* info = nullptr;
  const void* bits = nullptr;
};

bool DibAt(Params& p, DWORD at, RecordDib& dib) {
  // Proves that at least the smallest header lies inside the record, so the subtraction below
  // cannot wrap and biSize can be read from the copy.
  const void* start = p.Bytes(at, sizeof(BITMAPCOREHEADER));
  if (!start) return false;
  const std::size_t available = (p.count - at) * 2;
  // Rounds up to whole four-byte words: 10 bytes need 3. The info and bits pointers lead into this
  // vector, so they are valid only as long as it is left alone.
  dib.words.assign((available + 3) / 4, 0);
  std::memcpy(dib.words.data(), start, available);
  dib.info = reinterpret_cast<const BITMAPINFO*>(dib.words.data());
  std::size_t table, image;
  if (dib.info->bmiHeader.biSize >= sizeof(BITMAPINFOHEADER) && !p.Bytes(at, sizeof(BITMAPINFOHEADER))) return false;
  if (!DibLayout(dib.info, table, image)) return false;
  const std::size_t offset = dib.info->bmiHeader.biSize + table;
  if (!p.Bytes(at, offset + image)) return false;
  dib.bits = reinterpret_cast<const BYTE*>(dib.words.data()) + offset;
  return true;
}

HBRUSH PatternBrushFrom(Params& p) {
  RecordDib dib;
  // The DIB starts after the two words that RecordSelectObject puts in front of it.
  if (!DibAt(p, 2, dib)) return nullptr;
  const BITMAPINFO* info = dib.info;
  const void* bits = dib.bits;
  const bool mono = info->bmiHeader.biBitCount == 1;
  // A monochrome pattern needs a one-bit bitmap, so that the brush keeps taking its colours from
  // the context it draws on.
  HBITMAP bitmap = mono ? CreateBitmap(info->bmiHeader.biWidth, std::abs(info->bmiHeader.biHeight), 1, 1, nullptr)
                        : CreateDIBitmap(nullptr, &info->bmiHeader, 0, nullptr, nullptr, 0);
  if (!bitmap) return nullptr;
  SetDIBits(nullptr, bitmap, 0, static_cast<UINT>(std::abs(info->bmiHeader.biHeight)), bits, info, DIB_RGB_COLORS);
  HBRUSH brush = CreatePatternBrush(bitmap);
  // The brush holds its own copy of the pattern, so the bitmap can go at once.
  DeleteObject(bitmap);
  return brush;
}

// Reads parameters in the order RecordSelectObject wrote them. An object may be returned even if a
// read fell short; p.ok then tells the caller.
HGDIOBJ CreateFrom(Params& p, WORD function) {
  switch (function) {
    case META_CREATEPENINDIRECT: return CreatePen(p.Word(0), p.Short(1), p.Long(3));
    case META_CREATEBRUSHINDIRECT: {
      const UINT style = p.Word(0);
      if (style == BS_HATCHED) return CreateHatchBrush(p.Word(3), p.Long(1));
      if (style == BS_NULL) return GetStockObject(NULL_BRUSH);
      return CreateSolidBrush(p.Long(1));
    }
    case META_CREATEFONTINDIRECT: {
      LOGFONT lf{};
      lf.lfHeight = p.Short(0);
      lf.lfWidth = p.Short(1);
      lf.lfEscapement = p.Short(2);
      lf.lfOrientation = p.Short(3);
      lf.lfWeight = p.Short(4);
      const void* rest = p.Bytes(5, 8 + LF_FACESIZE);
      if (!rest) return nullptr;
      std::memcpy(&lf.lfItalic, rest, 8 + LF_FACESIZE);
      return CreateFontIndirect(&lf);
    }
    case META_DIBCREATEPATTERNBRUSH: return PatternBrushFrom(p);
    default: return nullptr;
  }
}

BOOL PlayText(HDC dc, Params& p) {
  const int count = p.Short(0);
  if (count < 0) return FALSE;
  const char* text = static_cast<const char*>(p.Bytes(1, static_cast<std::size_t>(count)));
  // The text is padded to whole words, and y and x follow it. For 3 or 4 characters they are words
  // 3 and 4; for 5 they are words 4 and 5.
  const DWORD after = 1 + static_cast<DWORD>((count + 1) / 2);
  const int y = p.Short(after), x = p.Short(after + 1);
  return p.ok && text ? TextOut(dc, x, y, text, count) : FALSE;
}

BOOL PlayPolygon(HDC dc, Params& p) {
  const int count = p.Short(0);
  std::vector<POINT> points;
  for (int i = 0; i < count && p.ok; ++i) {
    // Points are stored as x then y, unlike the reversed parameters of most other records.
    points.push_back({p.Short(1 + 2 * static_cast<DWORD>(i)), p.Short(2 + 2 * static_cast<DWORD>(i))});
  }
  return p.ok ? Polygon(dc, points.data(), count) : FALSE;
}

BOOL PlayDibBlt(HDC dc, Params& p, bool stretched) {
  const DWORD rop = p.Long(0);
  // The source size occupies words 2 and 3 of the stretched form and pushes the rest back by two,
  // so the DIB starts at word 10 instead of 8.
  const DWORD at = stretched ? 2 : 0;  // the stretched form adds the source size
  const int ySrc = p.Short(at + 2), xSrc = p.Short(at + 3);
  const int height = p.Short(at + 4), width = p.Short(at + 5), y = p.Short(at + 6), x = p.Short(at + 7);
  const int srcHeight = stretched ? p.Short(2) : height, srcWidth = stretched ? p.Short(3) : width;
  RecordDib dib;
  if (!p.ok || !DibAt(p, at + 8, dib)) return FALSE;
  return StretchDIBits(dc, x, y, width, height, xSrc, ySrc, srcWidth, srcHeight, dib.bits, dib.info, DIB_RGB_COLORS,
                       rop) >
         0;
}

}  // namespace

BOOL PlayMetaFileRecord(HDC dc, HANDLETABLE* table, METARECORD* record, UINT objects) {
  // A size below 3 must be refused here, because the unsigned subtraction below would wrap to a
  // huge count.
  if (!FindDC(dc) || !table || !record || record->rdSize < 3) return FALSE;
  Params p{record, record->rdSize - 3};
  BOOL ok = TRUE;
  switch (record->rdFunction) {
    case META_EOF: break;
    case META_SETBKCOLOR: SetBkColor(dc, p.Long(0)); break;
    case META_SETBKMODE: SetBkMode(dc, p.Word(0)); break;
    case META_SETROP2: SetROP2(dc, p.Word(0)); break;
    case META_SETTEXTALIGN: SetTextAlign(dc, p.Long(0)); break;
    case META_SETTEXTCOLOR: SetTextColor(dc, p.Long(0)); break;
    case META_SAVEDC: SaveDC(dc); break;
    case META_RESTOREDC: ok = RestoreDC(dc, p.Short(0)); break;
    case META_INTERSECTCLIPRECT: IntersectClipRect(dc, p.Short(3), p.Short(2), p.Short(1), p.Short(0)); break;
    case META_MOVETO: MoveToEx(dc, p.Short(1), p.Short(0), nullptr); break;
    case META_LINETO: LineTo(dc, p.Short(1), p.Short(0)); break;
    case META_RECTANGLE: Rectangle(dc, p.Short(3), p.Short(2), p.Short(1), p.Short(0)); break;
    case META_ELLIPSE: Ellipse(dc, p.Short(3), p.Short(2), p.Short(1), p.Short(0)); break;
    case META_ROUNDRECT:
      RoundRect(dc, p.Short(5), p.Short(4), p.Short(3), p.Short(2), p.Short(1), p.Short(0));
      break;
    case META_POLYGON: ok = PlayPolygon(dc, p); break;
    case META_PATBLT: PatBlt(dc, p.Short(5), p.Short(4), p.Short(3), p.Short(2), p.Long(0)); break;
    case META_TEXTOUT: ok = PlayText(dc, p); break;
    case META_DIBBITBLT: ok = PlayDibBlt(dc, p, false); break;
    case META_DIBSTRETCHBLT: ok = PlayDibBlt(dc, p, true); break;
    case META_SELECTOBJECT: {
      const WORD slot = p.Word(0);
      // The slot is checked against the table size before it is used as an index.
      ok = p.ok && slot < objects && SelectObject(dc, table->objectHandle[slot]) != nullptr;
      break;
    }
    case META_DELETEOBJECT: {
      const WORD slot = p.Word(0);
      if (!p.ok || slot >= objects) return FALSE;
      DeleteObject(table->objectHandle[slot]);
      // An emptied slot is free again for the next created object.
      table->objectHandle[slot] = nullptr;
      break;
    }
    // Any function not listed above is tried as a creation record; CreateFrom answers null for
    // those it does not know.
    default: {
      HGDIOBJ object = CreateFrom(p, record->rdFunction);
      if (!object) return FALSE;
      AddToTable(table, objects, object);
    }
  }
  // A short record gives FALSE even though its call may already have been made with zeros.
  return ok && p.ok;
}

BOOL EnumMetaFile(HDC dc, HMETAFILE handle, MFENUMPROC proc, LPARAM data) {
  Metafile* metafile = FindMetafile(handle);
  if (!FindDC(dc) || !metafile || !proc) return FALSE;
  const std::vector<WORD> words = metafile->words;  // the callback may delete the metafile
  const UINT objects = metafile->objects;
  // One extra entry keeps the array non-empty when no objects were recorded.
  std::vector<HGDIOBJ> slots(objects + 1, nullptr);
  auto* table = reinterpret_cast<HANDLETABLE*>(slots.data());
  const int saved = SaveDC(dc);
  BOOL complete = TRUE;
  for (std::size_t at = 0; at + 3 <= words.size();) {
    auto* record = reinterpret_cast<METARECORD*>(const_cast<WORD*>(&words[at]));
    const DWORD size = record->rdSize;
    // A size under 3 could stall the walk, and one past the end would let the callback read
    // outside the copy.
    if (size < 3 || at + size > words.size()) break;
    if (!proc(dc, table, record, static_cast<int>(objects), data)) {
      complete = FALSE;
      break;
    }
    at += size;
  }
  // Restoring first puts the earlier selections back, since an object still selected into a
  // context cannot be deleted.
  RestoreDC(dc, saved);
  for (HGDIOBJ object : slots) DeleteObject(object);
  return complete;
}

BOOL PlayMetaFile(HDC dc, HMETAFILE metafile) {
  return EnumMetaFile(dc, metafile, [](HDC target, HANDLETABLE* table, METARECORD* record, int objects, LPARAM) {
    // The result is ignored and 1 returned, so a record that fails does not stop the ones after
    // it.
    PlayMetaFileRecord(target, table, record, static_cast<UINT>(objects));
    return 1;
  }, 0);
}

}  // namespace gdi
