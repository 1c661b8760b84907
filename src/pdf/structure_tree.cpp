/*
 * Turns the elements and the pages' parent tree into PDF objects linked both ways: the root leads
 * down through the document element to the elements and their marked content, and the parent tree
 * leads from a page's identifiers back up. append_structure_tree first numbers the elements with
 * content, since the document element and the parent tree refer to them by number. It then writes
 * the elements through append_element, then the document element and the root.
 */
#include "pdf/structure_tree.h"

#include <algorithm>
#include <cstddef>

namespace {

// The structure element object of `e`, a child of the element `parent`:
// its marked content by identifier with the page they are on, or, where
// it runs over pages, by a reference to each page's.
void append_element(pdf_objects& objects, const element& e, int parent) {
  std::string& out = objects.out;
  objects.begin(e.number);
  out += e.heading ? "<< /Type /StructElem /S /H1 /P " : "<< /Type /StructElem /S /P /P ";
  objects.reference(parent);
  const bool one_page = std::all_of(e.content.begin(), e.content.end(),
                                    [&](const auto& c) { return c.first == e.content[0].first; });
  if (one_page) {
    out += " /Pg ";
    objects.reference(e.content[0].first);
    out += " /K ";
    if (e.content.size() > 1) out += '[';
    for (std::size_t k = 0; k < e.content.size(); k++) {
      if (k > 0) out += ' ';
      append_number(out, e.content[k].second);
    }
    if (e.content.size() > 1) out += ']';
  } else {
    // An identifier counts only within its page, so content (5, 3), (7, 0) takes two references,
    // each with its own /Pg.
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

}  // namespace

void append_structure_tree(pdf_objects& objects, std::vector<element>& elements,
                           const std::vector<std::vector<std::size_t>>& parent_tree, int root,
                           int document, int& next) {
  std::string& out = objects.out;
  // An element without content keeps its number 0, by which the loops below leave it out; so
  // append_element gets no empty `content`.
  for (element& e : elements)
    if (!e.content.empty()) e.number = next++;
  for (const element& e : elements)
    if (e.number != 0) append_element(objects, e, document);
  objects.begin(document);
  out += "<< /Type /StructElem /S /Document /P ";
  objects.reference(root);
  out += " /K [";
  bool first = true;
  for (const element& e : elements) {
    if (e.number == 0) continue;
    if (!first) out += ' ';
    first = false;
    objects.reference(e.number);
  }
  out += "] >>\n";
  objects.end();
  objects.begin(root);
  out += "<< /Type /StructTreeRoot /K ";
  objects.reference(document);
  out += " /ParentTree << /Nums [";
  for (std::size_t k = 0; k < parent_tree.size(); k++) {
    if (k > 0) out += ' ';
    append_number(out, static_cast<long long>(k));
    // Place i in the array answers for identifier i of page k, and an element listed here needs
    // content, else the reference is to object 0.
    out += " [";
    for (std::size_t i = 0; i < parent_tree[k].size(); i++) {
      if (i > 0) out += ' ';
      objects.reference(elements[parent_tree[k][i]].number);
    }
    out += ']';
  }
  // The keys count from 0: three pages take 0 to 2, and the next free key is 3.
  out += "] >> /ParentTreeNextKey ";
  append_number(out, static_cast<long long>(parent_tree.size()));
  out += " >>\n";
  objects.end();
}
