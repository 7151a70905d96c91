// Stored bytes as the grid shows them.
#pragma once

#include <cstddef>
#include <string_view>

#include <wx/string.h>

// UTF-8 text, with each byte that starts no valid sequence (surrogates and overlong forms
// included) shown as U+FFFD rather than dropping the whole text.
wxString TextFromUtf8(const char* data, std::size_t size);
inline wxString TextFromUtf8(std::string_view text) { return TextFromUtf8(text.data(), text.size()); }

// A column name in the platform's locale encoding; where the locale cannot read it, as UTF-8,
// then as the Chinese Windows code page, and at worst with U+FFFD for each bad byte, so that
// a name never shows as empty.
wxString ColumnLabelFromBytes(std::string_view name);
