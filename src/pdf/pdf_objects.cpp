#include "pdf/pdf_objects.h"

#include <zlib.h>

#include <algorithm>
#include <new>

// `text` as one zlib stream at zlib's default level. zlib fails only when
// it lacks memory (the output holds compressBound's worst case), and that
// is thrown as std::bad_alloc.
std::string deflated(const std::string& text) {
  auto size = compressBound(static_cast<uLong>(text.size()));
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK)
    throw std::bad_alloc();
  packed.resize(size);
  return packed;
}

// Object `number`: a stream of `data` with the dictionary entries `entries`
// besides its length (" /Filter /FlateDecode" for data compressed by zlib).
void append_stream(pdf_objects& objects, int number, std::string_view data,
                   std::string_view entries) {
  std::string& out = objects.out;
  objects.begin(number);
  out += "<< /Length ";
  append_number(out, static_cast<long long>(data.size()));
  out += entries;
  out += " >>\nstream\n";
  out += data;
  out += "\nendstream\n";
  objects.end();
}

namespace {

// The document's ID, both of whose halves are this one string: 16 bytes
// made from the file's bytes up to its trailer, `bytes`, in hexadecimal:
// their CRC-32 and Adler-32 (zlib's checksums) and their count, each most
// significant byte first. The same file gives the same ID, so the same
// month file still gives the same bytes; another file, another ID.
std::string document_id(std::string_view bytes) {
  const auto data = reinterpret_cast<const Bytef*>(bytes.data());
  const unsigned long long parts[3] = {crc32_z(0, data, bytes.size()),
                                       adler32_z(1, data, bytes.size()), bytes.size()};
  const int digits[3] = {8, 8, 16};
  static const char hex[] = "0123456789ABCDEF";
  std::string id = "<";
  for (int k = 0; k < 3; k++)
    for (int shift = 4 * (digits[k] - 1); shift >= 0; shift -= 4)
      id += hex[(parts[k] >> shift) & 0xF];
  id += '>';
  return id;
}

}  // namespace

// The cross-reference table and the trailer, ending the file: each entry is
// 20 bytes, its offset in ten digits.
void append_xref_and_trailer(pdf_objects& objects, int root, int info) {
  std::string& out = objects.out;
  const std::size_t xref = out.size();
  const auto count = static_cast<long long>(objects.offsets.size() + 1);
  out += "xref\n0 ";
  append_number(out, count);
  out += "\n0000000000 65535 f \n";
  for (const std::size_t offset : objects.offsets) {
    std::string digits;
    append_number(digits, static_cast<long long>(offset));
    out.append(10 - std::min<std::size_t>(10, digits.size()), '0');
    out += digits;
    out += " 00000 n \n";
  }
  const std::size_t trailer = out.size();
  out += "trailer\n<< /Size ";
  append_number(out, count);
  out += " /Root ";
  objects.reference(root);
  out += " /Info ";
  objects.reference(info);
  const std::string id = document_id(std::string_view(out).substr(0, trailer));
  out += " /ID [" + id + ' ' + id + "]";
  out += " >>\nstartxref\n";
  append_number(out, static_cast<long long>(xref));
  out += "\n%%EOF\n";
}
