// A structure element of a tagged PDF, and its object.
#pragma once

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

// The structure element object of `e`, a child of the element `parent`:
// its marked content by identifier with the page they are on, or, where
// it runs over pages, by a reference to each page's.
void append_element(pdf_objects& objects, const element& e, int parent);
