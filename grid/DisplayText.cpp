// Conversion of stored bytes to the texts the grid shows.
#include "DisplayText.h"

#include <climits>
#include <cwchar>
#include <string>

#include <wx/strconv.h>

#include "Utf8.h"

namespace {

// Decode UTF-8, replacing each byte that does not start a valid sequence with U+FFFD: one
// pass, ASCII copied as it is. The toolkit's converter takes several times as long, which for
// cells of 64 KB shows in every paint and in the load's measuring.
wxString DecodeUtf8Leniently(const unsigned char* p, std::size_t size)
{
#if WCHAR_MAX > 0xFFFF
    // Never more characters than bytes. A short text (a column's name, a cell's code) is
    // decoded on the stack: the string is then allocated once, not twice.
    constexpr std::size_t kShort = 128;
    wchar_t onStack[kShort];
    std::wstring onHeap;
    wchar_t* const text = size <= kShort ? onStack : (onHeap.resize(size), onHeap.data());
    std::size_t length = 0;
    for (std::size_t i = 0; i < size;) {
        if (p[i] < 0x80)
            text[length++] = static_cast<wchar_t>(p[i++]);
        else
            text[length++] = static_cast<wchar_t>(NextCodePoint(p, size, i));
    }
    return wxString(text, length);
#else
    // Characters past U+FFFF take two wide characters here: the toolkit appends them.
    wxString out;
    out.reserve(size);
    for (std::size_t i = 0; i < size;)
        out += wxUniChar(static_cast<unsigned>(NextCodePoint(p, size, i)));
    return out;
#endif
}

// Whether the locale's multibyte conversion gives every ASCII byte as the same character, as
// every locale of this system's but a few East Asian legacy ones does: names of such bytes
// alone are then copied instead of converted (tens of thousands of columns took 0.3 s).
bool LocaleKeepsAscii()
{
    static const bool keeps = [] {
        std::string ascii;
        for (int c = 1; c < 0x80; ++c)
            ascii += static_cast<char>(c);
        const wxString converted(ascii.data(), wxConvLibc, ascii.size());
        if (converted.length() != ascii.size())
            return false;
        for (std::size_t i = 0; i < ascii.size(); ++i) {
            if (converted[i] != wxUniChar(static_cast<unsigned>(static_cast<unsigned char>(ascii[i]))))
                return false;
        }
        return true;
    }();
    return keeps;
}

bool IsAscii(std::string_view text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

}  // namespace

wxString TextFromUtf8(const char* data, std::size_t size)
{
    if (size == 0)
        return wxString();
    // Not the toolkit's check: it lets encoded surrogates through, which the text layout then
    // refuses to draw, leaving the whole cell blank.
    return DecodeUtf8Leniently(reinterpret_cast<const unsigned char*>(data), size);
}

wxString ColumnLabelFromBytes(std::string_view name)
{
    if (name.empty())
        return wxString();
    if (IsAscii(name) && LocaleKeepsAscii())
        return TextFromUtf8(name.data(), name.size());  // the toolkit's own FromAscii is slower still
    const wxString label(name.data(), wxConvLibc, name.size());
    if (!label.empty())
        return label;
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
    if (IsValidUtf8(bytes, name.size()))
        return TextFromUtf8(name.data(), name.size());
    if (const std::size_t cut = Utf8CutAtEnd(bytes, name.size()))
        return TextFromUtf8(name.data(), name.size() - cut) + wxUniChar(0xFFFD);
    // Tables made on Chinese Windows carry their names in its code page.
    static const wxCSConv chineseWindows("GB18030");
    const wxString chinese(name.data(), chineseWindows, name.size());
    if (!chinese.empty())
        return chinese;
    return TextFromUtf8(name.data(), name.size());
}
