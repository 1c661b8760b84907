#include "pdf/pdf_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <new>
#include <utility>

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
  const std::string id = document_id(std::string_view(out).substr(0, trailer));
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
  // written is kept here by its text, with its object number.
  std::map<std::string, int> streams;
  using stream_entry = std::map<std::string, int>::const_iterator;
  deflater zlib;
  // The cut marks depend on the page's place in its part alone: the first
  // page's at its foot, those of the pages between at head and foot, the
  // last page's at its head; a part's only page has none. Each kind is one
  // stream, shared as the texts are. With `marks` each page's label
  // follows in a small stream of its own.
  const std::string first_marks = cut_marks(m, false, true),
                    between_marks = cut_marks(m, true, true),
                    last_marks = cut_marks(m, true, false);
  std::vector<int> page_numbers;
  int next = first_page;
  for (const pdf_part& part : parts) {
    const std::size_t lines = part.lines.size();
    const std::size_t pages = lines == 0 ? 1 : (lines + per_page - 1) / per_page;
    for (std::size_t p = 0; p < pages; p++) {
      const std::size_t from = p * per_page, to = std::min(lines, from + per_page);
      const int page = next++;
      page_numbers.push_back(page);
      // The page's streams, in the order it shows them, and those of them
      // written first after this page, each with whether it is compressed:
      // the text is, the marks are a few short lines and stay as they are.
      std::vector<int> contents;
      std::vector<std::pair<stream_entry, bool>> fresh;
      const auto show = [&](auto&& text, bool deflate) {
        const auto [stream, is_new] = streams.try_emplace(std::forward<decltype(text)>(text), 0);
        if (is_new) {
          stream->second = next++;
          fresh.push_back({stream, deflate});
        }
        contents.push_back(stream->second);
      };
      show(page_content(part.lines, from, to, m), true);
      if (marks && pages > 1)
        show(p == 0 ? first_marks : p + 1 == pages ? last_marks : between_marks, false);
      const int label = marks ? next++ : 0;
      if (marks) contents.push_back(label);

      objects.begin(page);
      out += "<< /Type /Page /Parent ";
      objects.reference(page_tree);
      out += " /Contents ";
      if (contents.size() > 1) out += '[';
      for (std::size_t k = 0; k < contents.size(); k++) {
        if (k > 0) out += ' ';
        objects.reference(contents[k]);
      }
      if (contents.size() > 1) out += ']';
      out += " >>\n";
      objects.end();

      for (const auto& [stream, deflate] : fresh)
        append_stream(objects, stream->second,
                      deflate ? zlib.deflated(stream->first) : stream->first, deflate);
      if (marks) {
        const int k = static_cast<int>(p + 1), n = static_cast<int>(pages);
        append_stream(objects, label, page_label_text(m, page_label(part.month_year, k, n)), false);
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
