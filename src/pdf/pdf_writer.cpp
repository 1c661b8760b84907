#include "pdf/pdf_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <new>

#include "pdf/md5.h"
#include "pdf/page_content.h"
#include "pdf/page_marks.h"
#include "pdf/pdf_syntax.h"

namespace {

// The objects of fixed number. The pages follow from object 5 on, each
// followed by its content stream unless it shares an earlier page's.
constexpr int catalog = 1, page_tree = 2, font = 3, info = 4, first_page = 5;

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

// A zlib deflate stream at zlib's default level, made once for the content
// streams of a file and reset for each of them (each comes out as compress2
// would give it). zlib fails only when it lacks memory (the output buffer
// holds deflateBound's worst case), and that is thrown as std::bad_alloc.
struct deflater {
  z_stream stream{};
  deflater() {
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK) throw std::bad_alloc();
  }
  ~deflater() { deflateEnd(&stream); }
  deflater(const deflater&) = delete;
  deflater& operator=(const deflater&) = delete;

  // `text` as one zlib stream.
  std::string deflated(const std::string& text) {
    deflateReset(&stream);
    std::string packed(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::bad_alloc();
    packed.resize(stream.total_out);
    return packed;
  }
};

// Object `number`: a stream of `data`, compressed by zlib when `deflated`.
void append_stream(pdf_objects& objects, int number, const std::string& data, bool deflated) {
  std::string& out = objects.out;
  objects.begin(number);
  out += "<< /Length ";
  append_number(out, static_cast<long long>(data.size()));
  if (deflated) out += " /Filter /FlateDecode";
  out += " >>\nstream\n";
  out += data;
  out += "\nendstream\n";
  objects.end();
}

// The cross-reference table and the trailer, ending the file: each entry is
// 20 bytes, its offset in ten digits.
void append_xref_and_trailer(pdf_objects& objects) {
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
  objects.reference(catalog);
  out += " /Info ";
  objects.reference(info);
  // The document's ID, both of its halves the digest of the file up to
  // here: the same content gives the same ID, and so the same bytes.
  static const char hex[] = "0123456789ABCDEF";
  std::string id = "<";
  for (const unsigned char byte : md5(std::string_view(out).substr(0, trailer)))
    (id += hex[byte >> 4]) += hex[byte & 0xF];
  id += '>';
  out += " /ID [" + id + ' ' + id + "]";
  out += " >>\nstartxref\n";
  append_number(out, static_cast<long long>(xref));
  out += "\n%%EOF\n";
}

}  // namespace

int write_pdf(const std::vector<pdf_part>& parts, const page_geometry& m, std::string_view title,
              bool marks, std::string& out) {
  const auto per_page = static_cast<std::size_t>(lines_per_page(m));

  out.clear();
  pdf_objects objects{out, {}};
  // The second line's bytes above 127 mark the file as binary for programs
  // that guess. Version 1.7 for the viewer preferences of the catalog.
  out += "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";

  // A reader's print dialog is to print the pages at their own size, one-
  // sided, on paper of that size: scaled to fit or printed on both sides,
  // the sheets of a month no longer fit together.
  objects.begin(catalog);
  out += "<< /Type /Catalog /Pages ";
  objects.reference(page_tree);
  out +=
      " /ViewerPreferences << /PrintScaling /None /Duplex /Simplex /PickTrayByPDFSize true >>"
      " /Lang (de-DE) >>\n";
  objects.end();

  objects.begin(font);
  out += "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding /WinAnsiEncoding >>\n";
  objects.end();

  objects.begin(info);
  out += "<< /Title ";
  append_text_string(out, title);
  out += " >>\n";
  objects.end();

  // Pages that show the same text share one content stream: a long
  // separator line fills page after page with the same dashes. Each stream
  // written is kept here by its text, with its object number. With `marks`
  // each page has a stream of its own after it, for its marks and label.
  std::map<std::string, int> streams;
  deflater zlib;
  std::vector<int> page_numbers;
  int next = first_page;
  for (const pdf_part& part : parts) {
    const std::size_t lines = part.lines.size();
    const std::size_t pages = lines == 0 ? 1 : (lines + per_page - 1) / per_page;
    for (std::size_t p = 0; p < pages; p++) {
      const std::size_t from = p * per_page, to = std::min(lines, from + per_page);
      const int page = next++;
      page_numbers.push_back(page);
      const auto [stream, is_new] = streams.try_emplace(page_content(part.lines, from, to, m), 0);
      if (is_new) stream->second = next++;
      const int own = marks ? next++ : 0;

      objects.begin(page);
      out += "<< /Type /Page /Parent ";
      objects.reference(page_tree);
      out += " /Contents ";
      if (marks) out += '[';
      objects.reference(stream->second);
      if (marks) {
        out += ' ';
        objects.reference(own);
        out += ']';
      }
      out += " >>\n";
      objects.end();

      if (is_new) append_stream(objects, stream->second, zlib.deflated(stream->first), true);
      if (marks) {
        const std::string label =
            page_label(part.month_year, static_cast<int>(p + 1), static_cast<int>(pages));
        append_stream(objects, own, page_marks(m, p > 0, p + 1 < pages, label), false);
      }
    }
  }
  const std::size_t pages = page_numbers.size();

  // The page tree last, when the pages are known; the page size and the
  // font are the same for every page and stand here once.
  objects.begin(page_tree);
  out += "<< /Type /Pages /Kids [";
  for (std::size_t p = 0; p < pages; p++) {
    if (p > 0) out += ' ';
    objects.reference(page_numbers[p]);
  }
  out += "] /Count ";
  append_number(out, static_cast<long long>(pages));
  out += " /MediaBox [0 0 ";
  append_points(out, m.width);
  out += ' ';
  append_points(out, m.height);
  out += "] /Resources << /Font << /F1 ";
  objects.reference(font);
  out += " >> >> >>\n";
  objects.end();

  append_xref_and_trailer(objects);
  return static_cast<int>(pages);
}
