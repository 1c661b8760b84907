// A month file of any bytes through the PDF program's pure parts: every run
// of text lies inside the margins and holds no blank at its ends, the runs
// together hold every character of the file other than a blank, and the PDF
// has its pages and a cross-reference table whose every entry points at its
// object.
//
// Input: the first byte's lowest bit chooses landscape; the rest is the file.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/layout.h"
#include "pdf/pdf_writer.h"
#include "pdf/times_roman.h"
#include "pdf/winansi.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool leer(char c) { return c == ' ' || c == '\t'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const seitenmass m = a4((data[0] & 1) != 0);
  const std::string_view datei(reinterpret_cast<const char*>(data + 1), size - 1);
  textzeilen text;
  zeilen_winansi(datei, text);
  const std::vector<std::string_view>& zeilen = text.zeilen;
  druckzeilen gedruckt;
  setzen(zeilen, m, gedruckt);
  check(gedruckt.size() >= zeilen.size());

  std::string soll, ist;
  for (const std::string_view z : zeilen)
    for (const char c : z) {
      check(c == '\t' || static_cast<unsigned char>(c) >= 0x20);
      check(c == '\t' || c == ' ' || times_breite(static_cast<unsigned char>(c)) > 0);
      if (!leer(c)) soll += c;
    }
  for (std::size_t k = 0; k < gedruckt.size(); k++)
    for (const stueck& s : gedruckt[k]) {
      check(!s.text.empty() && !leer(s.text.front()) && !leer(s.text.back()));
      int breite = 0;
      for (const char c : s.text) {
        check(c != '\t');
        breite += times_breite(static_cast<unsigned char>(c)) * m.schriftgroesse;
        if (!leer(c)) ist += c;
      }
      check(s.x >= m.rand_seite);
      check(s.x + breite <= m.rand_seite + textbreite(m));
    }
  check(ist == soll);

  std::string pdf;
  const int seiten =
      pdf_datei(gedruckt, m, zeilen.empty() ? "" : zeilen.front(), pdf, text.klammern);
  const int je = zeilen_je_seite(m);
  check(seiten == (gedruckt.empty() ? 1 : static_cast<int>((gedruckt.size() + je - 1) / je)));
  check(pdf.rfind("%PDF-1.4\n", 0) == 0);
  const std::size_t xref = pdf.rfind("\nxref\n");
  check(xref != std::string::npos);
  std::size_t pos = pdf.find('\n', xref + 6) + 1 + 20;  // past the free entry
  for (int nr = 1; pdf.compare(pos + 10, 9, " 00000 n ") == 0; nr++, pos += 20) {
    std::size_t stelle = 0;
    std::from_chars(pdf.data() + pos, pdf.data() + pos + 10, stelle);
    const std::string kopf = std::to_string(nr) + " 0 obj\n";
    check(pdf.compare(stelle, kopf.size(), kopf) == 0);
  }
  check(pdf.size() >= 6 && pdf.compare(pdf.size() - 6, 6, "%%EOF\n") == 0);
  return 0;
}
