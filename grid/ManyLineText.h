// Texts of very many lines (or very many characters), measured and drawn in time that does not
// grow with the lines out of view: the toolkit splits such a text with a copy of the rest per line
// and measures every line before drawing any, which for a million lines never ends.
#pragma once

#include <wx/dc.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class TextMetrics;

// Whether `text` is past what the toolkit draws quickly; texts up to this stay the toolkit's
// to draw and measure, pixel for pixel as it always did.
bool IsManyLineText(const wxString& text);

// The lines of `text` as the grid splits them for drawing: "\n", "\r\n" and a lone "\r" end a
// line, and a break at the very end starts no further line.
std::size_t GridLineCount(const wxString& text);

// Draws `text` in `rect` where the grid's DrawTextRectangle would put it (lines stacked at the
// font's character height, the block aligned by `vAlign`, each line by `hAlign`), clipped to
// `rect`, but only the lines that cross `visible`, and of each at most the characters that can
// show. Font and colours are the DC's.
void DrawManyLineText(wxDC& dc, const wxString& text, const wxRect& rect, const wxRect& visible, int hAlign,
                      int vAlign);

// The size of `text` as wxDC::GetMultiLineTextExtent gives it (lines end at "\n"; an empty line
// is as high as the line before it), from one pass over its characters with the advances that
// `metrics` caches: only the lines whose estimate comes near the widest are measured whole, and
// each distinct line once.
wxSize MeasureManyLines(TextMetrics& metrics, wxDC& dc, const wxString& text);

// A cheap size for the grid's own autosizing of such a text: its lines at the character height,
// as wide as its longest line (in characters) measured.
wxSize RoughManyLineSize(wxDC& dc, const wxString& text);
