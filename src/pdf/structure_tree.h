// The structure tree of a tagged PDF: its elements and how the pages'
// marked content leads back to them.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "pdf/pdf_objects.h"

// A structure element of the document: a heading or a paragraph, and the
// marked content it is made of, page by page.
struct element {
  bool heading = false;
  std::vector<std::pair<int, int>> content;  // (page object, marked-content identifier)
  int number = 0;                            // its object, once it has content
};

// The structure tree of `elements` in the order of the file: the objects
// `root` (the tree's root) and `document` (the element holding them all),
// and each element with content as an object of its own, numbered from
// `next` on (which it leaves past them). `parent_tree` holds for each page
// with marked content, by its /StructParents, the elements its identifiers
// belong to, in the order of the identifiers.
void append_structure_tree(pdf_objects& objects, std::vector<element>& elements,
                           const std::vector<std::vector<std::size_t>>& parent_tree, int root,
                           int document, int& next);
