/*
 * Writes one structure element as a PDF object that points up to its parent and down to its marked
 * content.
 */
#include "pdf/structure_element.h"

#include <algorithm>
#include <cstddef>

void append_element(pdf_objects& objects, const element& e, int parent) {
  std::string& out = objects.out;
  objects.begin(e.number);
  out += e.heading ? "<< /Type /StructElem /S /H1 /P " : "<< /Type /StructElem /S /P /P ";
  objects.reference(parent);
  // `content` must not be empty: all_of holds for an empty list too, and content[0] is then read
  // for the page.
  const bool one_page = std::all_of(e.content.begin(), e.content.end(),
                                    [&](const auto& c) { return c.first == e.content[0].first; });
  if (one_page) {
    out += " /Pg ";
    objects.reference(e.content[0].first);
    out += " /K ";
    // Content (5, 0), (5, 1) gives /Pg with object 5 and /K [0 1]; a single identifier stands
    // without brackets.
    if (e.content.size() > 1) out += '[';
    for (std::size_t k = 0; k < e.content.size(); k++) {
      if (k > 0) out += ' ';
      append_number(out, e.content[k].second);
    }
    if (e.content.size() > 1) out += ']';
  } else {
    out += " /K [";
    for (std::size_t k = 0; k < e.content.size(); k++) {
      if (k > 0) out += ' ';
      out += "<< /Type /MCR /Pg ";
      objects.reference(e.content[k].first);
      out += " /MCID ";
      append_number(out, e.content[k].second);
      out += " >>";
    }
    out += ']';
  }
  out += " >>\n";
  objects.end();
}
