// Dialog templates: reading the in-memory layout into a description the
// dialog manager creates windows from, and writing templates for the
// dialogs the window system makes itself.
#include <cstring>

#include "sys/codepage.h"
#include "win/controlsInt.h"
#include "win/dialogs.h"

namespace win::internal {
namespace {

// One 16-bit unit becomes one to three bytes: 0xE9 gives 0xC3 0xA9 (0xE9 >> 6 is 3, the low six
// bits are 0x29), and 0x20AC gives 0xE2 0x82 0xAC.
void AppendUtf8(std::string& out, WORD c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

const char* ClassOfAtom(WORD atom) {
  switch (atom) {
    case 0x80: return WC_BUTTON;
    case 0x81: return WC_EDIT;
    case 0x82: return WC_STATIC;
    case 0x83: return WC_LISTBOX;
    case 0x84: return WC_SCROLLBAR;
    case 0x85: return WC_COMBOBOX;
    default: return nullptr;
  }
}

// Reads a zero-terminated 16-bit string and moves past it.
std::string ReadString(const WORD*& at) {
  const WORD* start = at;
  while (*at != 0) ++at;
  std::string text = AnsiFromWide(start, static_cast<size_t>(at - start));
  ++at;
  return text;
}

// A name field: empty (0), an ordinal (0xFFFF n, given as "#n") or a string.
std::string ReadNameOrOrdinal(const WORD*& at, WORD* ordinal) {
  *ordinal = 0;
  if (*at == 0xFFFF) {
    *ordinal = at[1];
    at += 2;
    return "#" + std::to_string(*ordinal);
  }
  return ReadString(at);
}

// The boundary counts from the template's start, not from the memory address; one skipped word of
// 2 bytes turns offset 18 into 20.
const WORD* AlignToDword(const WORD* at, const void* base) {
  auto offset = reinterpret_cast<const BYTE*>(at) - static_cast<const BYTE*>(base);
  return offset % 4 != 0 ? at + 1 : at;
}

bool ReadItem(const WORD*& at, const void* base, DialogItemSpec* item) {
  at = AlignToDword(at, base);
  DLGITEMTEMPLATE header;
  // Copied out because 2-byte packing does not promise the alignment a DWORD may need. The
  // header's 18 bytes are 9 words.
  std::memcpy(&header, at, sizeof header);
  at += sizeof header / sizeof(WORD);
  *item = DialogItemSpec{header.style, header.dwExtendedStyle, header.x, header.y, header.cx, header.cy, header.id,
                         {}, {}, nullptr};
  WORD atom = 0;
  item->className = ReadNameOrOrdinal(at, &atom);
  if (atom != 0) {
    const char* name = ClassOfAtom(atom);
    // An atom outside the table refuses the whole template.
    if (name == nullptr) return false;
    item->className = name;
  }
  WORD ordinal = 0;
  item->title = ReadNameOrOrdinal(at, &ordinal);
  WORD extra = *at++;
  // Points into the template, nothing is copied, so the template must stay in place until the
  // controls are made.
  if (extra > 0) item->creationData = reinterpret_cast<const BYTE*>(at);
  at = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(at) + extra);
  return true;
}

}  // namespace

std::string AnsiFromWide(const WORD* text, size_t length) {
  std::string utf8;
  for (size_t i = 0; i < length; ++i) AppendUtf8(utf8, text[i]);
  return sys::AnsiFromUtf8(utf8.c_str(), utf8.size());
}

// When an item is refused, parsed is left half filled and must not be used.
bool ParseDialogTemplate(const DLGTEMPLATE* dialogTemplate, DialogSpec* parsed) {
  if (dialogTemplate == nullptr) return false;
  DLGTEMPLATE header;
  std::memcpy(&header, dialogTemplate, sizeof header);
  *parsed = DialogSpec{};
  parsed->style = header.style;
  parsed->exStyle = header.dwExtendedStyle;
  parsed->x = header.x;
  parsed->y = header.y;
  parsed->cx = header.cx;
  parsed->cy = header.cy;
  const auto* at = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(dialogTemplate) + sizeof header);
  WORD ordinal = 0;
  ReadNameOrOrdinal(at, &ordinal);  // menu: dialogs here have none
  parsed->className = ReadNameOrOrdinal(at, &ordinal);
  // A class given by ordinal is dropped; an empty name makes the dialog manager take WC_DIALOG.
  if (ordinal != 0) parsed->className.clear();
  parsed->title = ReadString(at);
  // The font block exists only under this style, so reading it without the style would take the
  // first item's words for a font.
  if (header.style & DS_SETFONT) {
    parsed->hasFont = true;
    parsed->pointSize = *at++;
    parsed->face = ReadString(at);
  }
  parsed->items.resize(header.cdit);
  for (DialogItemSpec& item : parsed->items) {
    if (!ReadItem(at, dialogTemplate, &item)) return false;
  }
  return true;
}

// Writes the same layout that ParseDialogTemplate reads. The item count starts at 0 and Item
// raises it, so the template is whole after each call.
DialogTemplateWriter::DialogTemplateWriter(DWORD style, const char* title, short x, short y, short cx, short cy) {
  DLGTEMPLATE header{style, 0, 0, x, y, cx, cy};
  words_.resize(sizeof header / sizeof(WORD));
  std::memcpy(words_.data(), &header, sizeof header);
  words_.push_back(0);  // no menu
  words_.push_back(0);  // the dialog class
  Text(title);
  if (style & DS_SETFONT) {
    words_.push_back(8);
    Text("MS Sans Serif");
  }
}

void DialogTemplateWriter::Text(const char* text) {
  std::string utf8 = sys::Utf8FromAnsi(text != nullptr ? text : "");
  for (size_t i = 0; i < utf8.size();) {
    auto c = static_cast<unsigned char>(utf8[i]);
    int extra = c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    WORD value = extra == 2 ? (c & 0x0F) : extra == 1 ? (c & 0x1F) : c;
    // Six bits join from each following byte: 0xC3 0xA9 starts with 3 and gives (3 << 6) | 0x29 =
    // 0xE9. The bound keeps a sequence cut short from reading past the string.
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k) value = static_cast<WORD>((value << 6) | (utf8[i + k] & 0x3F));
    words_.push_back(value);
    i += static_cast<size_t>(extra) + 1;
  }
  words_.push_back(0);
}

void DialogTemplateWriter::Item(WORD atom, const char* text, WORD id, DWORD style, short x, short y, short cx,
                                short cy) {
  // An even number of words is a 4-byte boundary from the template's start, which is where
  // AlignToDword looks for an item.
  if (words_.size() % 2 != 0) words_.push_back(0);
  DLGITEMTEMPLATE item{style | WS_CHILD | WS_VISIBLE, 0, x, y, cx, cy, id};
  // Kept as an index because the resize can move the words.
  size_t at = words_.size();
  words_.resize(at + sizeof item / sizeof(WORD));
  std::memcpy(words_.data() + at, &item, sizeof item);
  words_.push_back(0xFFFF);
  words_.push_back(atom);
  Text(text);
  words_.push_back(0);  // no creation data
  DLGTEMPLATE header;
  std::memcpy(&header, words_.data(), sizeof header);
  ++header.cdit;
  std::memcpy(words_.data(), &header, sizeof header);
}

// The pointer is into the writer's own words: it dies with the writer, and a further Item may move
// them.
const DLGTEMPLATE* DialogTemplateWriter::Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

}  // namespace win::internal
