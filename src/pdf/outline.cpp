/*
 * Writes a PDF's bookmarks and page labels from one list of part starts; the outline's root number
 * goes back to the caller, while the labels are appended inside the catalog's open dictionary.
 */
#include "pdf/outline.h"

#include "pdf/pdf_syntax.h"

int append_outline(pdf_objects& objects, const std::vector<part_start>& parts, int& next) {
  std::string& out = objects.out;
  const int root = next++;
  // Numbers are reserved before writing, so entries can refer to later siblings: with `next` 40
  // and three parts, the root is 40, the entries 41 to 43. `parts` must hold at least one.
  const int first_item = next;
  next += static_cast<int>(parts.size());
  const int last_item = next - 1;
  objects.begin(root);
  out += "<< /Type /Outlines /First ";
  objects.reference(first_item);
  out += " /Last ";
  objects.reference(last_item);
  out += " /Count ";
  append_number(out, static_cast<long long>(parts.size()));
  out += " >>\n";
  objects.end();
  for (std::size_t k = 0; k < parts.size(); k++) {
    const int item = first_item + static_cast<int>(k);
    objects.begin(item);
    out += "<< /Title ";
    append_text_string(out, parts[k].month_year.empty()
                                ? "Seite " + std::to_string(parts[k].page_index + 1)
                                : parts[k].month_year);
    out += " /Parent ";
    objects.reference(root);
    if (item > first_item) {
      out += " /Prev ";
      objects.reference(item - 1);
    }
    if (item < last_item) {
      out += " /Next ";
      objects.reference(item + 1);
    }
    out += " /Dest [";
    objects.reference(parts[k].page);
    out += " /XYZ null null null] >>\n";
    objects.end();
  }
  return root;
}

void append_page_labels(std::string& out, const std::vector<part_start>& parts) {
  out += " /PageLabels << /Nums [";
  for (std::size_t k = 0; k < parts.size(); k++) {
    if (k > 0) out += ' ';
    append_number(out, static_cast<long long>(parts[k].page_index));
    // Without /St a range counts from 1, and it runs until the next entry's index, so `parts` must
    // be in page order.
    out += " << /S /D";
    if (!parts[k].month_year.empty()) {
      out += " /P ";
      append_text_string(out, parts[k].month_year + ", Seite ");
    }
    out += " >>";
  }
  out += "] >>";
}
