// The compiler: resource sources in, the six resource files and the table of
// program-file resources out.
//
// Top-level statements of a source:
//   file NAME                    the output the statements below go to: one of
//                                the resource files, or "program"
//   define NAME VALUE            a symbol usable wherever a number is
//   TYPE ID ... end              a resource of a type with a layout (layouts.h)
//   WinI ID ... end              a combined window layout: element type codes,
//                                each followed by its payload
//   data 'TYPE' ID ... end       a resource written as texts and hex bytes
// and for the program file only:
//   string ID "text"             a string of the string table
//   filter ID "text" ... end     a file-dialog filter (RCDATA): texts, each
//                                ended by a zero, and an empty text at the end
//   bitmap NAME "file.png"       a picture, stored as a device-independent bitmap
//   cursor NAME "file.png" hotspot: X Y
//                                a cursor picture with its hot spot (CURSOR)
//   icon NAME "file.png"         a picture with see-through pixels (ICON)
//   blob TYPE ID|"name" ... end  any other program resource, texts and hex bytes
#pragma once

#include <string>
#include <vector>

#include "source.h"

namespace rescomp {

struct BuiltResource {
  std::string type;
  int id;
  std::string data;
};

struct OutputFile {
  std::string name;
  std::vector<BuiltResource> resources;
};

struct ProgramEntry {
  std::string type;
  int id;            // -1 for a named entry
  std::string name;  // empty for a numbered entry
  std::string data;
};

struct Compilation {
  std::vector<OutputFile> files;
  std::vector<ProgramEntry> program;
};

// Compiles the token streams of the sources (in order). Refuses, naming file
// and line, duplicate ids, over-long texts, an 'Fset' without 252 entries and
// version lists that differ between files.
bool Compile(const std::vector<std::vector<Token>>& sources, Compilation* result, std::string* error);

// Encodes one resource of a type with a layout from the tokens of its body
// (up to and including "end"), for the dumper's check.
bool EncodeResourceBody(const std::string& type, const std::vector<Token>& tokens, std::string* data,
                        std::string* error);

}  // namespace rescomp
