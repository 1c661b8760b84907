/*
 * Builds the XMP packet as one string: fixed XML around the title, which is first converted from
 * WinAnsiEncoding to escaped UTF-8.
 */
#include "pdf/xmp_metadata.h"

#include "pdf/winansi.h"

namespace {

// `s` (WinAnsiEncoding) as UTF-8 text of XML, with & < > escaped.
std::string xml_text(std::string_view s) {
  std::string out;
  for (const char byte : s) {
    // The cast keeps codes from 0x80 on from turning negative where char is signed. Control codes
    // come back as U+FFFD, so none reaches the XML.
    const char32_t c = winansi_unicode(static_cast<unsigned char>(byte));
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // Three bytes are enough, since winansi_unicode gives nothing above U+FFFD: code 0x80 is
      // U+20AC and becomes E2 82 AC.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

// The title stands between tags, not in an attribute, so its quotation marks need no escaping.
std::string xmp_metadata(std::string_view title) {
  return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
         "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
         "<rdf:Description rdf:about=\"\"\n"
         " xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
         " xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
         "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" +
         xml_text(title) +
         "</rdf:li></rdf:Alt></dc:title>\n"
         "<dc:language><rdf:Bag><rdf:li>de-DE</rdf:li></rdf:Bag></dc:language>\n"
         "<pdfaid:part>2</pdfaid:part>\n"
         "<pdfaid:conformance>A</pdfaid:conformance>\n"
         "</rdf:Description>\n"
         "</rdf:RDF>\n"
         "</x:xmpmeta>\n"
         "<?xpacket end=\"w\"?>";
}
