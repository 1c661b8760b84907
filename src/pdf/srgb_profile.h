// The ICC profile of the colour space sRGB IEC61966-2.1 (version 2, under
// the zlib licence), which every PDF names as the output intent its colours
// are meant for; built into the program at build time from the profile the
// build finds (cmake/embed_pdf_resources.py).
#pragma once

#include <string_view>

// The profile's bytes, compressed with zlib (FlateDecode). It has three
// components (RGB).
std::string_view srgb_profile();
