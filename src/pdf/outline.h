// What leads a reader through a PDF of several month files: the outline,
// one entry a month file, and the page labels naming each page's month.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "pdf/pdf_objects.h"

// Where one month file's pages begin: its month and year ("Januar 2024";
// empty where its name tells none), its first page's index among all
// pages and that page's object.
struct part_start {
  std::string month_year;
  std::size_t page_index = 0;
  int page = 0;
};

// The outline: its root and one entry a part, in order, each leading to
// the part's first page and titled with its month and year, else with
// "Seite N" of that page. The objects are numbered from `next` on (which
// it leaves past them); returns the root's number.
int append_outline(pdf_objects& objects, const std::vector<part_start>& parts, int& next);

// The catalog's /PageLabels entry: each part's pages numbered from 1, and
// labelled "Januar 2024, Seite 1" where the part has a month and year.
void append_page_labels(std::string& out, const std::vector<part_start>& parts);
