#include "pdf/pdf_writer.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <new>
#include <utility>

#include "pdf/embedded_font.h"
#include "pdf/outline.h"
#include "pdf/page_content.h"
#include "pdf/page_marks.h"
#include "pdf/pdf_objects.h"
#include "pdf/pdf_syntax.h"
#include "pdf/srgb_profile.h"
#include "pdf/structure_tree.h"
#include "pdf/unicode_map.h"
#include "pdf/xmp_metadata.h"

namespace {

// The objects of fixed number. The pages follow from object 12 on, each
// followed by its content streams unless it shares an earlier page's; then
// the structure elements and the outline.
constexpr int catalog = 1, page_tree = 2, font = 3, info = 4, font_descriptor = 5, font_file = 6,
              to_unicode = 7, metadata = 8, profile = 9, structure_root = 10, document = 11,
              first_page = 12;

// The longest title written, in characters: a title is a line of the file,
// which may be very long, and a PDF string has a limit.
constexpr std::size_t longest_title = 500;

// The font, its descriptor, its program and its map to Unicode. The widths
// are the font program's own, code by code from 32 on.
void append_font(pdf_objects& objects) {
  std::string& out = objects.out;
  objects.begin(font);
  out += "<< /Type /Font /Subtype /TrueType /BaseFont /";
  out += font_name();
  out += " /FirstChar 32 /LastChar 255 /Widths [";
  for (int code = 32; code < 256; code++) {
    if (code > 32) out += ' ';
    append_number(out, font_width(static_cast<unsigned char>(code)));
  }
  out += "] /Encoding /WinAnsiEncoding /FontDescriptor ";
  objects.reference(font_descriptor);
  out += " /ToUnicode ";
  objects.reference(to_unicode);
  out += " >>\n";
  objects.end();

  objects.begin(font_descriptor);
  out += "<< /Type /FontDescriptor /FontName /";
  out += font_name();
  out += ' ';
  out += font_descriptor_entries();
  out += " /FontFile2 ";
  objects.reference(font_file);
  out += " >>\n";
  objects.end();

  std::string entries = " /Length1 ";
  append_number(entries, font_program_length());
  entries += " /Filter /FlateDecode";
  append_stream(objects, font_file, font_program(), entries);
  append_stream(objects, to_unicode, to_unicode_cmap());
}

}  // namespace

int write_pdf(const std::vector<pdf_part>& parts, const page_geometry& m, std::string_view title,
              bool marks, std::string& out) {
  const auto per_page = static_cast<std::size_t>(lines_per_page(m));
  const std::string_view shown_title = title.substr(0, longest_title);

  out.clear();
  pdf_objects objects{out, {}};
  // The second line's bytes above 127 mark the file as binary for programs
  // that guess. Version 1.7, which PDF/A-2 builds on.
  out += "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";

  append_font(objects);

  objects.begin(info);
  out += "<< /Title ";
  append_text_string(out, shown_title);
  out += " >>\n";
  objects.end();

  append_stream(objects, metadata, xmp_metadata(shown_title), " /Type /Metadata /Subtype /XML");
  append_stream(objects, profile, srgb_profile(), " /N 3 /Filter /FlateDecode");

  // Pages that show the same text share one content stream: a long
  // separator line fills page after page with the same dashes. Each stream
  // written is kept here by its text, with its object number.
  std::map<std::string, int> streams;
  using stream_entry = std::map<std::string, int>::const_iterator;
  // The cut marks depend on the page's place in its part alone: the first
  // page's at its foot, those of the pages between at head and foot, the
  // last page's at its head; a part's only page has none. Each kind is one
  // stream, shared as the texts are. With `marks` each page's label
  // follows in a small stream of its own.
  const std::string first_marks = cut_marks(m, false, true),
                    between_marks = cut_marks(m, true, true),
                    last_marks = cut_marks(m, true, false);
  std::vector<int> page_numbers;
  std::vector<part_start> starts;  // where each part's pages begin
  std::vector<element> elements;
  // For each page that shows marked content, its index in the parent tree
  // (its /StructParents) and the elements its identifiers belong to.
  std::vector<std::vector<std::size_t>> parent_tree;
  int next = first_page;
  for (const pdf_part& part : parts) {
    const std::size_t lines = part.lines.size();
    const std::size_t pages = lines == 0 ? 1 : (lines + per_page - 1) / per_page;
    // Without tags of its own, each line with text is a paragraph.
    std::vector<line_tag> own_tags;
    if (part.tags.size() != lines) {
      own_tags.resize(lines);
      for (std::size_t k = 0; k < lines; k++) own_tags[k].element = k;
    }
    const std::vector<line_tag>& tags = part.tags.size() == lines ? part.tags : own_tags;
    const std::size_t first_element = elements.size();
    starts.push_back({part.month_year, page_numbers.size(), next});
    for (std::size_t p = 0; p < pages; p++) {
      const std::size_t from = p * per_page, to = std::min(lines, from + per_page);
      const int page = next++;
      page_numbers.push_back(page);
      // The page's marked content in the order page_content numbers it.
      std::vector<std::size_t> page_elements;
      for (std::size_t k = from; k < to; k++) {
        if (!is_tagged(part.lines[k], tags[k])) continue;
        const std::size_t e = first_element + tags[k].element;
        if (elements.size() <= e) elements.resize(e + 1);
        elements[e].heading = tags[k].role == line_role::heading;
        elements[e].content.emplace_back(page, static_cast<int>(page_elements.size()));
        page_elements.push_back(e);
      }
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
      show(page_content(part.lines, tags, from, to, m), true);
      if (marks && pages > 1)
        show(p == 0 ? first_marks : p + 1 == pages ? last_marks : between_marks, false);
      const int label = marks ? next++ : 0;
      if (marks) contents.push_back(label);

      objects.begin(page);
      out += "<< /Type /Page /Parent ";
      objects.reference(page_tree);
      if (!page_elements.empty()) {
        out += " /StructParents ";
        append_number(out, static_cast<long long>(parent_tree.size()));
        parent_tree.push_back(std::move(page_elements));
      }
      out += " /Contents ";
      if (contents.size() > 1) out += '[';
      for (std::size_t k = 0; k < contents.size(); k++) {
        if (k > 0) out += ' ';
        objects.reference(contents[k]);
      }
      if (contents.size() > 1) out += ']';
      out += " >>\n";
      objects.end();

      for (const auto& [stream, deflate] : fresh) {
        if (deflate)
          append_stream(objects, stream->second, deflated(stream->first), " /Filter /FlateDecode");
        else
          append_stream(objects, stream->second, stream->first);
      }
      if (marks) {
        const int k = static_cast<int>(p + 1), n = static_cast<int>(pages);
        append_stream(objects, label, page_label_text(m, page_label(part.month_year, k, n)));
      }
    }
  }
  const std::size_t pages = page_numbers.size();

  // The structure: the document element holds the headings and paragraphs
  // in the order of the file; the parent tree leads from each page's
  // marked content back to them.
  append_structure_tree(objects, elements, parent_tree, structure_root, document, next);

  // With more than one part, an outline leads to each part's first page,
  // and the page labels name each page's month.
  const bool outline = parts.size() > 1;
  const int outline_root = outline ? append_outline(objects, starts, next) : 0;

  // The page tree, when the pages are known; the page size and the font
  // are the same for every page and stand here once.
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

  // The catalog last. A reader's print dialog is to print the pages at
  // their own size, one-sided, on paper of that size: scaled to fit or
  // printed on both sides, the sheets of a month no longer fit together.
  // The viewer's title bar shows the title, not the file's name.
  objects.begin(catalog);
  out += "<< /Type /Catalog /Pages ";
  objects.reference(page_tree);
  out +=
      " /ViewerPreferences << /PrintScaling /None /Duplex /Simplex /PickTrayByPDFSize true"
      " /DisplayDocTitle true >> /Lang (de-DE) /MarkInfo << /Marked true >> /StructTreeRoot ";
  objects.reference(structure_root);
  out += " /Metadata ";
  objects.reference(metadata);
  out +=
      " /OutputIntents [<< /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier"
      " (sRGB IEC61966-2.1) /RegistryName (http://www.color.org) /Info (sRGB IEC61966-2.1)"
      " /DestOutputProfile ";
  objects.reference(profile);
  out += " >>]";
  if (outline) {
    out += " /Outlines ";
    objects.reference(outline_root);
    out += " /PageMode /UseOutlines";
    append_page_labels(out, starts);
  }
  out += " >>\n";
  objects.end();

  append_xref_and_trailer(objects, catalog, info);
  return static_cast<int>(pages);
}
