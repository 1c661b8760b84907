#include "pdf/pdf_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <new>

#include "pdf/page_content.h"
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
  out += "trailer\n<< /Size ";
  append_number(out, count);
  out += " /Root ";
  objects.reference(catalog);
  out += " /Info ";
  objects.reference(info);
  out += " >>\nstartxref\n";
  append_number(out, static_cast<long long>(xref));
  out += "\n%%EOF\n";
}

}  // namespace

int write_pdf(const std::vector<printed_line>& lines, const page_geometry& m,
              std::string_view title, std::string& out) {
  const auto per_page = static_cast<std::size_t>(lines_per_page(m));
  const std::size_t pages = lines.empty() ? 1 : (lines.size() + per_page - 1) / per_page;

  out.clear();
  pdf_objects objects{out, {}};
  // The second line's bytes above 127 mark the file as binary for programs
  // that guess.
  out += "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";

  objects.begin(catalog);
  out += "<< /Type /Catalog /Pages ";
  objects.reference(page_tree);
  out += " >>\n";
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
  // written is kept here by its text, with its object number.
  std::map<std::string, int> streams;
  deflater zlib;
  std::vector<int> page_numbers(pages);
  int next = first_page;
  for (std::size_t p = 0; p < pages; p++) {
    const std::size_t from = p * per_page, to = std::min(lines.size(), from + per_page);
    page_numbers[p] = next++;
    const auto [stream, is_new] = streams.try_emplace(page_content(lines, from, to, m), 0);
    if (is_new) stream->second = next++;

    objects.begin(page_numbers[p]);
    out += "<< /Type /Page /Parent ";
    objects.reference(page_tree);
    out += " /Contents ";
    objects.reference(stream->second);
    out += " >>\n";
    objects.end();

    if (is_new) {
      const std::string packed = zlib.deflated(stream->first);
      objects.begin(stream->second);
      out += "<< /Length ";
      append_number(out, static_cast<long long>(packed.size()));
      out += " /Filter /FlateDecode >>\nstream\n";
      out += packed;
      out += "\nendstream\n";
      objects.end();
    }
  }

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
