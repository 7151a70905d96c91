// What text measured in a font with a device context depends on, as a key under which
// measurements can be kept for the next table shown alike.
#pragma once

#include <string>

#include <wx/dc.h>
#include <wx/font.h>

// The font, and the options and scale of the device context's text layout; empty where they
// cannot be told (nothing measured with it is then kept).
std::string FontSettingsKey(wxDC& dc, const wxFont& font);
