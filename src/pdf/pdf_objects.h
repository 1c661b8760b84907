// The objects of a PDF file and its frame: each object's place for the
// cross-reference table, streams, zlib's compression, and the table and
// trailer that end the file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/pdf_syntax.h"

// The objects of a file being written, and where each begins: the cross-
// reference table lists these offsets.
struct pdf_objects {
  std::string& out;
  std::vector<std::size_t> offsets;  // by object number - 1

  // Starts object `number` at the end of `out`.
  void begin(int number) {
    const auto index = static_cast<std::size_t>(number - 1);
    if (offsets.size() <= index) offsets.resize(index + 1);
    offsets[index] = out.size();
    append_number(out, number);
    out += " 0 obj\n";
  }
  void end() { out += "endobj\n"; }
  // A reference to object `number`.
  void reference(int number) {
    append_number(out, number);
    out += " 0 R";
  }
};

// `text` as one zlib stream at zlib's default level. Throws std::bad_alloc
// when zlib lacks memory.
std::string deflated(const std::string& text);

// Object `number`: a stream of `data` with the dictionary entries `entries`
// besides its length (" /Filter /FlateDecode" for data compressed by zlib).
void append_stream(pdf_objects& objects, int number, std::string_view data,
                   std::string_view entries = {});

// The cross-reference table and the trailer, ending the file, with `root`
// the catalog's object and `info` the document information's, and an ID
// made from the file's own bytes.
void append_xref_and_trailer(pdf_objects& objects, int root, int info);
