/*
 * Turns the bytes of a resource file into source text the compiler accepts. ReadResourceFork
 * splits the file into resources, and LayoutForm prints each one through a Decoder, which walks
 * the bytes front to back under the tables in layouts.cpp. The printed body is encoded again and
 * kept when it equals the input; otherwise RawForm writes hex. Because of that comparison the
 * Decoder may skip bytes without checking their values, but it must not read past the end.
 */
#include "dump.h"

#include <cstdio>
#include <vector>

#include "compile.h"
#include "fork.h"
#include "layouts.h"
#include "source.h"
#include "sys/codepage.h"

namespace rescomp {

namespace {

// Writes quotes, backslashes, control bytes and bytes that IsDefinedAnsiByte rejects as \xNN, so a
// line feed becomes \x0A and a text stays on one source line.
std::string QuoteText(const std::string& text) {
  std::string out = "\"";
  char buffer[8];
  for (unsigned char c : text) {
    bool plain = c >= 0x20 && c != 0x7F && c != '"' && c != '\\' && sys::IsDefinedAnsiByte(c);
    if (!plain) {
      std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
      out += buffer;
    } else {
      out += sys::Utf8FromAnsi(reinterpret_cast<const char*>(&c), 1);
    }
  }
  return out + "\"";
}

std::string HexBytes(const std::string& bytes) {
  std::string out = "x\"";
  char buffer[4];
  for (unsigned char c : bytes) {
    std::snprintf(buffer, sizeof buffer, "%02X", c);
    out += buffer;
  }
  return out + "\"";
}

// Reads the fields of a layout back into source text.
class Decoder {
 public:
  // Keeps a reference, not a copy, so the string must outlive the Decoder.
  explicit Decoder(const std::string& data) : data_(data) {}

  bool Layout(const rescomp::Layout& layout, const std::string& indent, std::string* out) {
    // Padding is measured from here, the first byte of this layout, which inside a WinI is not the
    // first byte of the resource.
    std::size_t start = pos_;
    std::string line;
    if (!Fields(layout.head, start, &line)) return false;
    if (!line.empty()) *out += indent + line + "\n";
    long count = 0;
    switch (layout.count) {
      case CountKind::None:
        return true;
      case CountKind::Count16:
      case CountKind::Count16Less1:
        if (!Signed(2, &count)) return false;
        // The stored number is signed, so 0xFFFF reads as -1 and becomes 0 items here, while 4
        // becomes 5.
        if (layout.count == CountKind::Count16Less1) ++count;
        break;
      case CountKind::Count32:
        if (!Signed(4, &count)) return false;
        break;
      case CountKind::Fixed:
        count = layout.fixedCount;
        break;
    }
    for (long i = 0; i < count; ++i) {
      line.clear();
      if (!Fields(layout.item, start, &line)) return false;
      *out += indent + line + "\n";
    }
    return true;
  }

  bool WinI(std::string* out) {
    long count = 0;
    if (!Signed(4, &count)) return false;
    for (long i = 0; i < count; ++i) {
      if (pos_ + 4 > data_.size()) return false;
      std::string type = data_.substr(pos_, 4);
      pos_ += 4;
      std::string line = "  '" + type + "'";
      long value = 0;
      switch (WinIElementPayload(type)) {
        case ElementPayload::Id32:
          if (!Signed(4, &value)) return false;
          *out += line + " " + std::to_string(value) + "\n";
          break;
        case ElementPayload::TypeAndId:
          if (pos_ + 4 > data_.size()) return false;
          line += " '" + data_.substr(pos_, 4) + "'";
          pos_ += 4;
          if (!Signed(4, &value)) return false;
          *out += line + " " + std::to_string(value) + "\n";
          break;
        case ElementPayload::List:
          *out += line + "\n";
          // The dereference relies on each List type having an entry in the layout table.
          if (!Layout(*FindLayout(type), "    ", out)) return false;
          *out += "  end\n";
          break;
        case ElementPayload::None:
          *out += line + "\n";
          break;
      }
    }
    return true;
  }

  bool Finished() const { return pos_ == data_.size(); }

 private:
  // Reads a big-endian number and moves on, or returns false with the position unchanged. Two and
  // four bytes are sign-extended, so FF FE gives -2, but a single byte stays unsigned: FF gives
  // 255.
  bool Signed(int width, long* value) {
    if (pos_ + static_cast<std::size_t>(width) > data_.size()) return false;
    unsigned long raw = 0;
    for (int i = 0; i < width; ++i) raw = (raw << 8) | static_cast<unsigned char>(data_[pos_ + i]);
    pos_ += static_cast<std::size_t>(width);
    *value = width == 1 ? static_cast<long>(raw) : width == 2 ? static_cast<short>(raw) : static_cast<int>(raw);
    return true;
  }

  bool Fields(const std::vector<Field>& fields, std::size_t start, std::string* line) {
    for (const Field& field : fields) {
      std::string value;
      if (!FieldValue(field, start, &value)) return false;
      // Zero and PadEven fields leave the value empty and are not printed. An empty text still is,
      // as its value holds the two quote characters.
      if (value.empty()) continue;
      if (!line->empty()) *line += " ";
      *line += std::string(field.name) + ": " + value;
    }
    return true;
  }

  bool FieldValue(const Field& field, std::size_t start, std::string* value) {
    long number = 0;
    switch (field.kind) {
      case FieldKind::U8:
      case FieldKind::I16:
      case FieldKind::I32:
        if (!Signed(field.kind == FieldKind::U8 ? 1 : field.kind == FieldKind::I16 ? 2 : 4, &number)) return false;
        *value = std::to_string(number);
        return true;
      case FieldKind::Rect16:
      case FieldKind::Rect32:
        for (int i = 0; i < 4; ++i) {
          if (!Signed(field.kind == FieldKind::Rect16 ? 2 : 4, &number)) return false;
          *value += (i ? " " : "") + std::to_string(number);
        }
        return true;
      case FieldKind::PStr: {
        if (pos_ >= data_.size()) return false;
        std::size_t length = static_cast<unsigned char>(data_[pos_]);
        if (pos_ + 1 + length > data_.size()) return false;
        *value = QuoteText(data_.substr(pos_ + 1, length));
        pos_ += 1 + length;
        return true;
      }
      case FieldKind::Str48:
      case FieldKind::Raw:
        return Padded(field.kind == FieldKind::Str48 ? 48 : static_cast<std::size_t>(field.size), value);
      case FieldKind::TypeCode:
        if (pos_ + 4 > data_.size()) return false;
        *value = "'" + data_.substr(pos_, 4) + "'";
        pos_ += 4;
        return true;
      case FieldKind::Zero:
        // The position may pass the end here; the false return then stops the decoding before
        // another read. Non-zero bytes go unnoticed until LayoutForm compares the encoded result.
        pos_ += static_cast<std::size_t>(field.size);
        return pos_ <= data_.size();
      case FieldKind::PadEven:
        // In a DITL with one item and a 3-character text, the count takes 2 bytes and the item 4 +
        // 8 + 1 + 4 = 17, so the distance is 19 and one pad byte is skipped.
        if ((pos_ - start) % 2) ++pos_;
        return pos_ <= data_.size();
    }
    return false;
  }

  // A zero-filled field: its text when the bytes are a text and zeros,
  // else hex bytes (the check by compiling again catches what differs).
  bool Padded(std::size_t size, std::string* value) {
    if (pos_ + size > data_.size()) return false;
    std::string bytes = data_.substr(pos_, size);
    pos_ += size;
    std::size_t end = bytes.find('\0');
    // A text needs at least one zero after it, so a completely filled field becomes hex. Bytes 41
    // 42 00 00 give "AB", while 41 00 42 00 give x"41004200".
    bool text = end != std::string::npos && bytes.find_first_not_of('\0', end) == std::string::npos;
    *value = text ? QuoteText(bytes.substr(0, end)) : HexBytes(bytes);
    return true;
  }

  const std::string& data_;
  std::size_t pos_ = 0;
};

std::string RawForm(const BuiltResource& r) {
  std::string out = "data '" + r.type + "' " + std::to_string(r.id) + "\n";
  for (std::size_t at = 0; at < r.data.size(); at += 32) out += "  " + HexBytes(r.data.substr(at, 32)) + "\n";
  return out + "end\n";
}

// The resource in its layout, or empty when it does not decode cleanly.
std::string LayoutForm(const BuiltResource& r) {
  const Layout* layout = FindLayout(r.type);
  if (layout == nullptr && r.type != "WinI") return std::string();
  Decoder decoder(r.data);
  std::string body;
  bool decoded = layout ? decoder.Layout(*layout, "  ", &body) : decoder.WinI(&body);
  if (!decoded || !decoder.Finished()) return std::string();
  // EncodeResourceBody expects the closing "end" among its tokens, and the same line closes the
  // printed resource.
  body += "end\n";
  std::vector<Token> tokens;
  std::string data, error;
  // The error text is dropped: a failure here selects the hex form and does not fail the dump.
  if (!TokenizeText(body, "(dump)", &tokens, &error) || !EncodeResourceBody(r.type, tokens, &data, &error) ||
      data != r.data)
    return std::string();
  return "'" + r.type + "' " + std::to_string(r.id) + "\n" + body;
}

}  // namespace

bool DumpResourceFile(const std::string& name, const std::string& bytes, std::string* source, std::string* error) {
  std::vector<BuiltResource> resources;
  if (!ReadResourceFork(bytes, &resources, error)) return false;
  *source = "file " + name + "\n";
  for (const BuiltResource& r : resources) {
    std::string form = LayoutForm(r);
    *source += "\n" + (form.empty() ? RawForm(r) : form);
  }
  return true;
}

}  // namespace rescomp
