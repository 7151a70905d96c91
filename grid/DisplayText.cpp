// Conversion of stored bytes to the texts the grid shows.
#include "DisplayText.h"

#include <wx/strconv.h>

#include "Utf8.h"

namespace {

// Decode UTF-8, replacing each byte that does not start a valid sequence with U+FFFD.
wxString DecodeUtf8Leniently(const unsigned char* p, std::size_t size)
{
    wxString out;
    out.reserve(size);
    for (std::size_t i = 0; i < size;)
        out += wxUniChar(static_cast<unsigned>(NextCodePoint(p, size, i)));
    return out;
}

// The number of bytes of a last character cut short, when all before it is valid UTF-8 (as in
// a name cut to the 64 bytes of its field), else 0.
std::size_t Utf8CutAtEnd(const unsigned char* bytes, std::size_t size)
{
    for (std::size_t tail = 1; tail <= 3 && tail <= size; ++tail) {
        const unsigned char lead = bytes[size - tail];
        if ((lead & 0xC0) == 0x80)
            continue;
        const std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 && lead <= 0xEF ? 3
                                 : lead >= 0xC2 && lead <= 0xDF ? 2 : 1;
        return length > tail && IsValidUtf8(bytes, size - tail) ? tail : 0;
    }
    return 0;
}

}  // namespace

wxString TextFromUtf8(const char* data, std::size_t size)
{
    if (size == 0)
        return wxString();
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    // The toolkit's own check lets encoded surrogates through, which the text layout then
    // refuses to draw: only text that is valid by our stricter rule goes the quick way.
    if (IsValidUtf8(bytes, size))
        return wxString::FromUTF8Unchecked(data, size);
    return DecodeUtf8Leniently(bytes, size);
}

wxString ColumnLabelFromBytes(std::string_view name)
{
    if (name.empty())
        return wxString();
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
