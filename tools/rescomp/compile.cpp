/*
 * Turns the token lists of resource sources into the bytes of resource files and of the program's
 * own resources. A first pass gathers the defined symbols; a second walks the sources statement by
 * statement, with one shared position in the current token list, and hands a resource to the
 * encoder for its form: raw bytes, words, a layout table or a program-file template. Encoders take
 * tokens while they append bytes and return false at the first error, which ends the run with a
 * message in the caller's string. The version lists are compared once the walk is done.
 */
#include "compile.h"

#include <map>
#include <set>

#include "layouts.h"
#include "picture.h"

namespace rescomp {

namespace {

// A file statement with this name sends what follows to ProgramStatement, whose entries go to
// result_->program; other names get an entry in result_->files.
constexpr const char* kProgramOutput = "program";

// Version lists: item 1 of each must equal item 1 of list 302 (the check the
// reader makes at start-up).
constexpr int kVersionListBase = 302;
constexpr int kVersionLists[] = {303, 304, 305, 308};

// Appends the low width bytes of value, high byte first, with negative values in two's complement.
// With width 2, 258 adds 01 02 and -1 adds FF FF; width 0 adds nothing, which EncodeLayout relies
// on for fixed counts.
void PutBE(std::string* out, long long value, int width) {
  for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) out->push_back(static_cast<char>((value >> shift) & 0xFF));
}

// Walks the tokens of all sources; every failure names the token's place.
class Compiler {
 public:
  Compiler(const std::vector<std::vector<Token>>& sources, Compilation* result, std::string* error)
      : sources_(sources), result_(result), error_(error) {}

  // Symbols come first so that a source may use one defined later or in another source. The
  // version check comes last because its lists may be spread over several files.
  bool Run() {
    if (!CollectDefines()) return false;
    for (const std::vector<Token>& tokens : sources_) {
      tokens_ = &tokens;
      pos_ = 0;
      // A file statement holds to the end of its source; the next source has to name its own.
      output_.clear();
      while (pos_ < tokens.size()) {
        if (!Statement()) return false;
      }
    }
    return CheckVersionLists();
  }

  // Encodes a lone resource body (the dumper's check).
  bool Body(const std::string& type, const std::vector<Token>& tokens, std::string* data) {
    // No symbols are collected on this path, so numbers must be written out. Tokens left after the
    // closing end make the result false.
    tokens_ = &tokens;
    pos_ = 0;
    return EncodeTyped(type, data) && pos_ == tokens.size();
  }

 private:
  // The message names the token at pos_, not the one last taken, so whether pos_ has moved decides
  // which place is reported.
  bool Fail(const std::string& message) { return FailAt(Last(), message); }
  bool FailAt(const Token& token, const std::string& message) {
    *error_ = Where(token, message);
    return false;
  }
  // Past the end the last token stands in, so an unexpected end still has a place to report; an
  // empty list gets a placeholder.
  const Token& Last() const {
    static const Token kNone{TokenKind::Word, 0, "", "(source)", 0};
    if (tokens_->empty()) return kNone;
    return (*tokens_)[pos_ < tokens_->size() ? pos_ : tokens_->size() - 1];
  }
  bool AtEnd() const { return pos_ >= tokens_->size(); }
  bool PeekWord(const char* word) const {
    return !AtEnd() && (*tokens_)[pos_].kind == TokenKind::Word && (*tokens_)[pos_].text == word;
  }
  // On success *token points into the source's token vector, not to a copy. On failure neither
  // pos_ nor *token changes.
  bool Take(TokenKind kind, const char* what, const Token** token) {
    if (AtEnd() || (*tokens_)[pos_].kind != kind) return Fail(std::string("expected ") + what);
    *token = &(*tokens_)[pos_++];
    return true;
  }
  bool TakeEnd() {
    if (!PeekWord("end")) return Fail("expected end");
    ++pos_;
    return true;
  }

  // Looks for the word define throughout the tokens, not just at statement starts, so a bare
  // define cannot serve as a name elsewhere. Quoted texts are of another kind and do not count.
  bool CollectDefines() {
    for (const std::vector<Token>& tokens : sources_) {
      for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Word || tokens[i].text != "define") continue;
        if (tokens[i + 1].kind != TokenKind::Word || tokens[i + 2].kind != TokenKind::Number) {
          *error_ = Where(tokens[i], "define takes a name and a number");
          return false;
        }
        // emplace does not overwrite, so a second definition is refused even when it repeats the
        // same number.
        if (!defines_.emplace(tokens[i + 1].text, tokens[i + 2].number).second) {
          *error_ = Where(tokens[i + 1], "symbol defined twice: " + tokens[i + 1].text);
          return false;
        }
      }
    }
    return true;
  }

  // Takes a literal or a defined symbol between low and high, both included. The range is checked
  // before pos_ moves, so the error names the number itself.
  bool Number(long long low, long long high, long long* value) {
    if (AtEnd()) return Fail("expected a number");
    const Token& token = (*tokens_)[pos_];
    if (token.kind == TokenKind::Number) {
      *value = token.number;
    } else if (token.kind == TokenKind::Word && defines_.count(token.text)) {
      *value = defines_.at(token.text);
    } else {
      return Fail("expected a number or a defined symbol");
    }
    if (*value < low || *value > high) return Fail("number out of range");
    ++pos_;
    return true;
  }

  // Ids are signed 16-bit numbers; 40000 is refused, not wrapped.
  bool Id(int* id) {
    long long value = 0;
    if (!Number(-32768, 32767, &value)) return false;
    *id = static_cast<int>(value);
    return true;
  }

  // Takes a bare word or a type code of four bytes. The closing end has three letters, so it
  // cannot pass for a type.
  bool TypeName(std::string* type) {
    if (AtEnd()) return Fail("expected a type");
    const Token& token = (*tokens_)[pos_];
    if ((token.kind != TokenKind::Word && token.kind != TokenKind::TypeCode) || token.text.size() != 4)
      return Fail("expected a four-character type");
    *type = token.text;
    ++pos_;
    return true;
  }

  // pos_ must be inside the list on entry. file and define are tested before the output check
  // because they may stand before an output is chosen.
  bool Statement() {
    const Token& head = (*tokens_)[pos_];
    if (head.kind != TokenKind::Word && head.kind != TokenKind::TypeCode) return Fail("expected a statement");
    if (head.text == "file") return FileStatement();
    if (head.text == "define") {
      // CollectDefines has stored the symbol already, so the word, its name and its number are
      // passed over.
      pos_ += 3;
      return true;
    }
    if (output_.empty()) return Fail("no file statement before the first resource");
    if (output_ == kProgramOutput) return ProgramStatement();
    if (head.text == "data") {
      ++pos_;
      std::string type;
      return TypeName(&type) && Resource(type, true, false);
    }
    if (head.text == "words") {
      ++pos_;
      std::string type;
      return TypeName(&type) && Resource(type, false, true);
    }
    std::string type;
    return TypeName(&type) && Resource(type, false, false);
  }

  bool FileStatement() {
    ++pos_;
    if (AtEnd() || ((*tokens_)[pos_].kind != TokenKind::Word && (*tokens_)[pos_].kind != TokenKind::Text))
      return Fail("file takes a name");
    output_ = (*tokens_)[pos_++].text;
    // Naming a file again, even from another source, adds to the same output instead of starting a
    // new one.
    if (output_ != kProgramOutput && FindFile(output_) == nullptr) result_->files.push_back({output_, {}});
    return true;
  }

  // The pointer holds until files grows, since push_back may move the elements; Resource therefore
  // looks it up anew for each resource.
  OutputFile* FindFile(const std::string& name) {
    for (OutputFile& file : result_->files) {
      if (file.name == name) return &file;
    }
    return nullptr;
  }

  // raw selects Bytes, words selects Words, and neither selects the encoder for the type. output_
  // must name an entry of files, which the checks in Statement ensure before this is called.
  bool Resource(const std::string& type, bool raw, bool words) {
    // When the source stops right after the type, the previous token is used, so the reference
    // stays inside the list.
    const Token& where = (*tokens_)[pos_ < tokens_->size() ? pos_ : pos_ - 1];
    int id = 0;
    if (!Id(&id)) return false;
    OutputFile* file = FindFile(output_);
    // Type and id must be unique within one output file; the same pair may appear in another file.
    for (const BuiltResource& r : file->resources) {
      if (r.type == type && r.id == id) {
        *error_ = Where(where, "duplicate resource '" + type + "' " + std::to_string(id) + " in " + output_);
        return false;
      }
    }
    std::string data;
    bool encoded = raw ? Bytes(&data) : words ? Words(&data) : EncodeTyped(type, &data);
    if (!encoded) return false;
    file->resources.push_back({type, id, data});
    // CheckVersionLists builds the same key to find the place for its message, so the two must
    // change together.
    places_[output_ + "/" + type + "/" + std::to_string(id)] = where;
    return true;
  }

  // Texts and hex bytes up to "end".
  bool Bytes(std::string* data) {
    // Only the bare word closes the list; a quoted "end" is data.
    while (!PeekWord("end")) {
      if (AtEnd()) return Fail("expected end");
      const Token& token = (*tokens_)[pos_++];
      if (token.kind != TokenKind::Text && token.kind != TokenKind::Bytes) return Fail("expected texts or hex bytes");
      data->append(token.text);
    }
    return TakeEnd();
  }

  // 32-bit big-endian words up to "end", for layouts of nested counts (report
  // formats). A "flags:" label stores the next word with its bits reversed
  // (flag n as bit 31 - n); other labels only name the word; texts and hex
  // bytes are taken as they are.
  bool Words(std::string* data) {
    while (!PeekWord("end")) {
      if (AtEnd()) return Fail("expected end");
      const Token& token = (*tokens_)[pos_];
      if (token.kind == TokenKind::Text || token.kind == TokenKind::Bytes) {
        data->append(token.text);
        ++pos_;
        continue;
      }
      bool reversed = false;
      if (token.kind == TokenKind::Label) {
        reversed = token.text == "flags";
        ++pos_;
      }
      long long value = 0;
      if (!Number(-2147483648LL, 4294967295LL, &value)) return false;
      if (reversed) value = ReverseBits32(static_cast<unsigned long long>(value));
      PutBE(data, value, 4);
    }
    return TakeEnd();
  }

  // Reads just the low 32 bits, so a negative value widened to 64 bits works too. 1 becomes
  // 0x80000000 and 5 becomes 0xA0000000.
  static long long ReverseBits32(unsigned long long value) {
    unsigned long long reversed = 0;
    for (int bit = 0; bit < 32; ++bit) {
      if (value & (1ULL << bit)) reversed |= 1ULL << (31 - bit);
    }
    return static_cast<long long>(reversed);
  }

  // WinI elements choose their own payloads, so they have a separate encoder, which takes the
  // closing end itself. EncodeLayout leaves the end in place, so it is taken here.
  bool EncodeTyped(const std::string& type, std::string* data) {
    if (type == "WinI") return EncodeWinI(data);
    const Layout* layout = FindLayout(type);
    if (layout == nullptr) return Fail("no layout for type '" + type + "'; use the data form");
    return EncodeLayout(*layout, data) && TakeEnd();
  }

  // The elements are built in a buffer of their own because their count goes in front of them.
  // Each one is its four-byte type followed by the payload that type calls for.
  bool EncodeWinI(std::string* data) {
    std::string elements;
    long long count = 0;
    while (!PeekWord("end")) {
      std::string type;
      if (!TypeName(&type)) return false;
      elements.append(type);
      long long value = 0;
      switch (WinIElementPayload(type)) {
        case ElementPayload::Id32:
          if (!Number(-2147483648LL, 4294967295LL, &value)) return false;
          PutBE(&elements, value, 4);
          break;
        case ElementPayload::TypeAndId: {
          std::string included;
          if (!TypeName(&included) || !Number(-2147483648LL, 4294967295LL, &value)) return false;
          elements.append(included);
          PutBE(&elements, value, 4);
          break;
        }
        // A nested list is closed by its own end, apart from the one that closes the whole
        // resource.
        case ElementPayload::List:
          if (!EncodeLayout(*FindLayout(type), &elements) || !TakeEnd()) return false;
          break;
        case ElementPayload::None:
          break;
      }
      ++count;
    }
    PutBE(data, count, 4);
    data->append(elements);
    return TakeEnd();
  }

  // Writes the head fields, the count and then items up to end, which is left for the caller. The
  // number of items is known only afterwards, so zero bytes hold its place and are overwritten at
  // the finish.
  bool EncodeLayout(const Layout& layout, std::string* data) {
    // PadEven counts from here, so the padding of a list inside a WinI does not depend on the
    // elements before it.
    std::size_t start = data->size();
    if (!EncodeFields(layout.head, start, data)) return false;
    if (layout.count == CountKind::None) return true;
    std::size_t countAt = data->size();
    // A fixed count is checked against the layout but not stored, hence width 0.
    int width = layout.count == CountKind::Count32 ? 4 : layout.count == CountKind::Fixed ? 0 : 2;
    data->append(static_cast<std::size_t>(width), '\0');
    long long count = 0;
    while (!PeekWord("end")) {
      if (AtEnd()) return Fail("expected end");
      if (!EncodeFields(layout.item, start, data)) return false;
      ++count;
    }
    if (layout.count == CountKind::Fixed && count != layout.fixedCount)
      return Fail(std::string("'") + layout.type + "' needs exactly " + std::to_string(layout.fixedCount) +
                  " entries, not " + std::to_string(count));
    // Count16Less1 stores one less than the number of items: three give 00 02, and an empty list
    // gives -1, stored as FF FF.
    long long stored = layout.count == CountKind::Count16Less1 ? count - 1 : count;
    // 32767 is the largest count a signed 16-bit field can hold.
    if (width == 2 && count > 32767) return Fail("too many entries");
    std::string countBytes;
    PutBE(&countBytes, stored, width);
    data->replace(countAt, countBytes.size(), countBytes);
    return true;
  }

  // Fields are read in layout order. A label is optional and does not allow reordering: it must
  // match the field due at that point.
  bool EncodeFields(const std::vector<Field>& fields, std::size_t start, std::string* data) {
    for (const Field& field : fields) {
      // Zero and padding bytes take no token, so they are handled before the label test.
      if (field.kind == FieldKind::Zero) {
        data->append(static_cast<std::size_t>(field.size), '\0');
        continue;
      }
      if (field.kind == FieldKind::PadEven) {
        // An odd length since start gets one zero byte: 7 bytes become 8, while 8 stay 8.
        if ((data->size() - start) % 2) data->push_back('\0');
        continue;
      }
      if (!AtEnd() && (*tokens_)[pos_].kind == TokenKind::Label) {
        if ((*tokens_)[pos_].text != field.name) return Fail(std::string("expected field ") + field.name);
        ++pos_;
      }
      if (!EncodeField(field, data)) return false;
    }
    return true;
  }

  bool EncodeField(const Field& field, std::string* data) {
    long long value = 0;
    const Token* token = nullptr;
    switch (field.kind) {
      case FieldKind::U8:
        // The range admits signed and unsigned spellings, so -1 and 255 both give FF. I16 and I32
        // follow the same pattern.
        if (!Number(-128, 255, &value)) return false;
        PutBE(data, value, 1);
        return true;
      case FieldKind::I16:
        if (!Number(-32768, 65535, &value)) return false;
        PutBE(data, value, 2);
        return true;
      case FieldKind::I32:
        if (!Number(-2147483648LL, 4294967295LL, &value)) return false;
        PutBE(data, value, 4);
        return true;
      case FieldKind::Rect16:
      case FieldKind::Rect32:
        // Four numbers in source order. The sides are signed, so 40000 is refused in the 16-bit
        // form although I16 takes it.
        for (int i = 0; i < 4; ++i) {
          bool wide = field.kind == FieldKind::Rect32;
          if (!Number(wide ? -2147483648LL : -32768, wide ? 2147483647LL : 32767, &value)) return false;
          PutBE(data, value, wide ? 4 : 2);
        }
        return true;
      case FieldKind::PStr:
        if (!Take(TokenKind::Text, "a text", &token)) return false;
        // The length is stored in a single byte before the text, hence the limit: "OK" becomes 02
        // 4F 4B.
        if (token->text.size() > 255) return FailAt(*token, "text longer than 255 characters");
        data->push_back(static_cast<char>(token->text.size()));
        data->append(token->text);
        return true;
      case FieldKind::Str48:
        if (!Take(TokenKind::Text, "a text", &token)) return false;
        // The limit of 47 leaves at least one zero byte in the 48-byte field.
        if (token->text.size() > 47) return FailAt(*token, "title longer than 47 characters");
        data->append(token->text);
        data->append(48 - token->text.size(), '\0');
        return true;
      case FieldKind::TypeCode: {
        std::string type;
        if (!TypeName(&type)) return false;
        data->append(type);
        return true;
      }
      case FieldKind::Raw:
        if (AtEnd() || ((*tokens_)[pos_].kind != TokenKind::Text && (*tokens_)[pos_].kind != TokenKind::Bytes))
          return Fail("expected a text or hex bytes");
        token = &(*tokens_)[pos_++];
        // Longer data is refused, not cut; shorter data is filled with zeros, so the fields behind
        // it keep their offsets.
        if (token->text.size() > static_cast<std::size_t>(field.size))
          return FailAt(*token, std::string("field ") + field.name + " holds at most " + std::to_string(field.size) +
                                    " bytes");
        data->append(token->text);
        data->append(static_cast<std::size_t>(field.size) - token->text.size(), '\0');
        return true;
      // EncodeFields deals with these two kinds before it calls this method.
      case FieldKind::Zero:
      case FieldKind::PadEven:
        return true;
    }
    return true;
  }

  // Builds the entry in a local and adds it to program at the end, so a failed statement leaves no
  // partial entry. Calls joined by || run from left to right, and that is the operand order in the
  // source.
  bool ProgramStatement() {
    const Token& head = (*tokens_)[pos_++];
    // The id stays -1 when ProgramName finds a quoted name, so named entries are told apart by
    // name.
    ProgramEntry entry{"", -1, "", ""};
    const Token* token = nullptr;
    if (head.text == "string") {
      entry.type = "STRING";
      if (!Id(&entry.id) || !Take(TokenKind::Text, "a text", &token)) return false;
      entry.data = token->text;
    } else if (head.text == "filter") {
      entry.type = "RCDATA";
      if (!Id(&entry.id)) return false;
      // Each text gets a zero and the list one more: "A" "B" gives A, 0, B, 0, 0.
      while (!PeekWord("end")) {
        if (!Take(TokenKind::Text, "a text", &token)) return false;
        entry.data.append(token->text);
        entry.data.push_back('\0');
      }
      entry.data.push_back('\0');
      if (!TakeEnd()) return false;
    } else if (head.text == "bitmap") {
      entry.type = "BITMAP";
      if (!ProgramName(&entry) || !Take(TokenKind::Text, "a PNG file name", &token)) return false;
      std::string message;
      if (!BitmapFromPng(BesideSource(head, token->text), &entry.data, &message)) return Fail(message);
    } else if (head.text == "cursor") {
      entry.type = "CURSOR";
      long long x = 0, y = 0;
      if (!ProgramName(&entry) || !Take(TokenKind::Text, "a PNG file name", &token) || !HotSpotLabel() ||
          !Number(0, 0xFFFF, &x) || !Number(0, 0xFFFF, &y))
        return false;
      std::string message;
      if (!CursorFromPng(BesideSource(head, token->text), static_cast<int>(x), static_cast<int>(y), &entry.data,
                         &message))
        return Fail(message);
    } else if (head.text == "icon") {
      entry.type = "ICON";
      if (!ProgramName(&entry) || !Take(TokenKind::Text, "a PNG file name", &token)) return false;
      std::string message;
      if (!IconFromPng(BesideSource(head, token->text), &entry.data, &message)) return Fail(message);
    } else if (head.text == "accelerators") {
      entry.type = "ACCELERATOR";
      if (!ProgramName(&entry) || !AcceleratorEntries(&entry.data)) return false;
    } else if (head.text == "menu") {
      entry.type = "MENU";
      entry.data.assign(4, '\0');  // the template header: version and offset, both 0
      if (!ProgramName(&entry) || !MenuItems(&entry.data)) return false;
    } else if (head.text == "dialog") {
      entry.type = "DIALOG";
      if (!ProgramName(&entry) || !DialogTemplate(&entry.data)) return false;
    } else if (head.text == "blob") {
      // The type comes from the source, so a blob BITMAP 5 and a bitmap 5 clash in the duplicate
      // check below.
      if (!AtEnd() && (*tokens_)[pos_].kind == TokenKind::Word) entry.type = (*tokens_)[pos_++].text;
      if (entry.type.empty()) return Fail("blob takes a type");
      if (!ProgramName(&entry) || !Bytes(&entry.data)) return false;
    } else {
      // Steps back to the head so that the message points at the unknown word.
      --pos_;
      return Fail("not a program-file statement: " + head.text);
    }
    for (const ProgramEntry& other : result_->program) {
      if (other.type == entry.type && other.id == entry.id && other.name == entry.name) {
        *error_ = Where(head, "duplicate program resource " + entry.type + " " +
                                  (entry.name.empty() ? std::to_string(entry.id) : entry.name));
        return false;
      }
    }
    result_->program.push_back(entry);
    return true;
  }

  // A file named in a source, in the source's folder.
  static std::string BesideSource(const Token& head, const std::string& name) {
    return head.file.substr(0, head.file.find_last_of('/') + 1) + name;
  }

  // The optional label before a cursor's hot spot.
  bool HotSpotLabel() {
    // A missing label counts as success, since the two numbers follow either way.
    if (AtEnd() || (*tokens_)[pos_].kind != TokenKind::Label) return true;
    if ((*tokens_)[pos_].text != "hotspot") return Fail("expected field hotspot");
    ++pos_;
    return true;
  }

  // A program resource is named by a quoted text or numbered.
  static void AppendWord(std::string* data, long long value) {
    // Low byte first, the opposite of PutBE: 258 gives 02 01.
    data->push_back(static_cast<char>(value & 0xFF));
    data->push_back(static_cast<char>((value >> 8) & 0xFF));
  }

  // Lines of flags, key and command up to "end"; a key is a number or a
  // one-character text. Each entry takes 8 bytes (flags, key, command, a
  // zero word); the last one's flags carry the end mark 0x80.
  bool AcceleratorEntries(std::string* data) {
    // Kept as an offset because data may move as it grows; npos means no entry so far.
    std::size_t last = std::string::npos;
    while (!PeekWord("end")) {
      long long flags = 0, key = 0, command = 0;
      // The upper limit keeps bit 0x80 free for the end mark set after the loop.
      if (!Number(0, 0x7F, &flags)) return false;
      if (!AtEnd() && (*tokens_)[pos_].kind == TokenKind::Text) {
        const std::string& text = (*tokens_)[pos_++].text;
        if (text.size() != 1) return Fail("an accelerator key text holds one character");
        key = static_cast<unsigned char>(text[0]);
      } else if (!Number(0, 0xFFFF, &key)) {
        return false;
      }
      if (!Number(0, 0xFFFF, &command)) return false;
      last = data->size();
      AppendWord(data, flags);
      AppendWord(data, key);
      AppendWord(data, command);
      AppendWord(data, 0);
    }
    // An empty table has no entry to carry the end mark, so it is refused.
    if (last == std::string::npos) return Fail("an accelerator table needs an entry");
    (*data)[last] = static_cast<char>((*data)[last] | 0x80);
    return TakeEnd();
  }

  // "popup TEXT ... end", "item TEXT COMMAND" and "separator" up to "end",
  // as a classic menu template: per item its flags word (0x10 pop-up, 0x80
  // the last of its level, 0x800 separator), the command word unless it is a
  // pop-up, and the zero-terminated text.
  bool MenuItems(std::string* data) {
    // Each level of the recursion has its own last, so an inner menu marks its own final item and
    // the outer level marks the item that ends it.
    std::size_t last = std::string::npos;
    while (!PeekWord("end")) {
      const Token* token = nullptr;
      if (!Take(TokenKind::Word, "popup, item or separator", &token)) return false;
      last = data->size();
      if (token->text == "popup") {
        const Token* title = nullptr;
        if (!Take(TokenKind::Text, "a title", &title)) return false;
        AppendWord(data, 0x10);
        data->append(title->text);
        data->push_back('\0');
        // The inner call takes the pop-up's end, and its items land directly behind the title.
        if (!MenuItems(data)) return false;
      } else if (token->text == "item") {
        const Token* title = nullptr;
        long long command = 0;
        if (!Take(TokenKind::Text, "a title", &title) || !Number(0, 0xFFFF, &command)) return false;
        AppendWord(data, 0);
        AppendWord(data, command);
        data->append(title->text);
        data->push_back('\0');
      } else if (token->text == "separator") {
        AppendWord(data, 0x800);
        AppendWord(data, 0);
        data->push_back('\0');
      } else {
        return Fail("not a menu entry: " + token->text);
      }
    }
    // The mark below goes into the low byte of the flags word: a final pop-up becomes 0x90, a
    // final separator 0x880.
    if (last == std::string::npos) return Fail("a menu needs an entry");
    (*data)[last] = static_cast<char>((*data)[last] | 0x80);
    return TakeEnd();
  }

  // Low word first, so the four bytes are little-endian: 0x12345678 gives 78 56 34 12.
  static void AppendDword(std::string* data, long long value) {
    AppendWord(data, value & 0xFFFF);
    AppendWord(data, (value >> 16) & 0xFFFF);
  }

  // A text as the 16-bit characters of a dialog template, zero-ended.
  static void AppendWideText(std::string* data, const std::string& text) {
    // The unsigned type keeps bytes from 0x80 up from spreading their sign into the high byte:
    // 0xE9 gives E9 00.
    for (unsigned char c : text) AppendWord(data, c);
    AppendWord(data, 0);
  }

  // "STYLE X Y CX CY TITLE POINTS FACE", then one line per control up to
  // "end": "ATOM ID STYLE X Y CX CY TEXT" (ATOM the control class: 0x80
  // button, 0x81 edit, 0x82 static, 0x83 list box, 0x85 combo box). Written
  // as a dialog template: the header, no menu, the standard class, the
  // title and the font (the style should hold DS_SETFONT, 0x40), then each
  // control on a 4-byte boundary with no creation data.
  bool DialogTemplate(std::string* data) {
    long long style = 0, x = 0, y = 0, cx = 0, cy = 0, points = 0;
    const Token* title = nullptr;
    const Token* face = nullptr;
    if (!Number(0, 0xFFFFFFFFLL, &style) || !Number(-32768, 32767, &x) || !Number(-32768, 32767, &y) ||
        !Number(0, 32767, &cx) || !Number(0, 32767, &cy) || !Take(TokenKind::Text, "a title", &title) ||
        !Number(1, 72, &points) || !Take(TokenKind::Text, "a font name", &face))
      return false;
    AppendDword(data, style);
    AppendDword(data, 0);
    // The number of controls is filled in here after the loop; until then two zero bytes hold its
    // place.
    const std::size_t countAt = data->size();
    AppendWord(data, 0);
    for (long long v : {x, y, cx, cy}) AppendWord(data, v);
    AppendWord(data, 0);
    AppendWord(data, 0);
    AppendWideText(data, title->text);
    AppendWord(data, points);
    AppendWideText(data, face->text);
    long long count = 0;
    while (!PeekWord("end")) {
      long long atom = 0, id = 0, itemStyle = 0;
      long long box[4] = {};
      const Token* text = nullptr;
      if (!Number(0x80, 0x85, &atom) || !Number(0, 0xFFFF, &id) || !Number(0, 0xFFFFFFFFLL, &itemStyle)) return false;
      for (long long& v : box) {
        if (!Number(-32768, 32767, &v)) return false;
      }
      // The operands are read in full before padding is written. The alignment counts from the
      // start of data, so data must be empty on entry to this method.
      if (!Take(TokenKind::Text, "a text", &text)) return false;
      while (data->size() % 4 != 0) data->push_back('\0');
      AppendDword(data, itemStyle);
      AppendDword(data, 0);
      for (long long v : box) AppendWord(data, v);
      AppendWord(data, id);
      // 0xFFFF says that the class follows as an atom instead of a name.
      AppendWord(data, 0xFFFF);
      AppendWord(data, atom);
      AppendWideText(data, text->text);
      AppendWord(data, 0);
      // The header stores the count in 16 bits, so a larger one would not fit.
      if (++count > 0xFFFF) return Fail("a dialog holds at most 65535 controls");
    }
    (*data)[countAt] = static_cast<char>(count & 0xFF);
    (*data)[countAt + 1] = static_cast<char>((count >> 8) & 0xFF);
    return TakeEnd();
  }

  // A quoted text sets the name and leaves the id alone; otherwise a number or defined symbol is
  // taken through Id.
  bool ProgramName(ProgramEntry* entry) {
    if (!AtEnd() && (*tokens_)[pos_].kind == TokenKind::Text) {
      entry->name = (*tokens_)[pos_++].text;
      return true;
    }
    return Id(&entry->id);
  }

  // Item 1 of a string list, or null when the list is missing or empty.
  static bool FirstItem(const std::string& data, std::string* item) {
    // The data starts with a 16-bit big-endian count, followed by a length byte and the text of
    // item 1. On false *item keeps its value, so an empty list does not disturb the base in
    // CheckVersionLists.
    if (data.size() < 3 || (static_cast<unsigned char>(data[0]) << 8 | static_cast<unsigned char>(data[1])) == 0)
      return false;
    // substr stops at the end of data, so too large a length byte gives a shorter text.
    std::size_t length = static_cast<unsigned char>(data[2]);
    *item = data.substr(3, length);
    return true;
  }

  bool CheckVersionLists() {
    std::string base;
    bool haveBase = false;
    for (const OutputFile& file : result_->files) {
      for (const BuiltResource& r : file.resources) {
        // FirstItem stands before the || so that it runs for each list 302; when several have an
        // item, the last one gives the base.
        if (r.type == "STR#" && r.id == kVersionListBase) haveBase = FirstItem(r.data, &base) || haveBase;
      }
    }
    // Without list 302 (a partial build) there is nothing to compare with.
    if (!haveBase) return true;
    for (const OutputFile& file : result_->files) {
      for (const BuiltResource& r : file.resources) {
        if (r.type != "STR#") continue;
        // List 302 is compared as well, so copies of it in different files must agree.
        bool isVersionList = r.id == kVersionListBase;
        for (int id : kVersionLists) isVersionList = isVersionList || r.id == id;
        std::string item;
        if (!isVersionList) continue;
        // A version list without an item counts as a mismatch.
        if (!FirstItem(r.data, &item) || item != base) {
          *error_ = Where(places_[file.name + "/STR#/" + std::to_string(r.id)],
                          "version list " + std::to_string(r.id) + " of " + file.name +
                              " differs from version list 302");
          return false;
        }
      }
    }
    return true;
  }

  // Held by reference, so the sources must outlive the compiler.
  const std::vector<std::vector<Token>>& sources_;
  // Owned by the caller. Results are added as statements succeed, so after a failure the earlier
  // ones may still be there.
  Compilation* result_;
  std::string* error_;
  // Null until Run or Body sets it, which must happen before tokens are read.
  const std::vector<Token>* tokens_ = nullptr;
  // Index of the next token to take; AtEnd tells when none is left.
  std::size_t pos_ = 0;
  // Output named by the latest file statement, empty when the current source has not named one
  // yet.
  std::string output_;
  // Shared by the sources, so a symbol can have just one definition among them.
  std::map<std::string, long long> defines_;
  // Maps "file/type/id" to the token where that resource was declared, for errors found after the
  // walk.
  std::map<std::string, Token> places_;
};

}  // namespace

// result is not cleared first; new entries go behind those it already holds.
bool Compile(const std::vector<std::vector<Token>>& sources, Compilation* result, std::string* error) {
  return Compiler(sources, result, error).Run();
}

bool EncodeResourceBody(const std::string& type, const std::vector<Token>& tokens, std::string* data,
                        std::string* error) {
  // Body reads its tokens from the argument, so the compiler gets an empty source list and a
  // result that stays empty.
  std::vector<std::vector<Token>> none;
  Compilation unused;
  return Compiler(none, &unused, error).Body(type, tokens, data);
}

}  // namespace rescomp
