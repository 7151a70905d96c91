// JSON escaping and number texts, written for speed: exports write millions of them.
#include "JsonText.h"

#include <charconv>
#include <cmath>

#include "Utf8.h"

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Bytes that need a look: quotes, backslashes, control characters and anything past ASCII.
bool IsPlain(unsigned char c)
{
    // A byte is plain only if it is printable ASCII other than a quote or a backslash; every other
    // byte goes through the slower path.
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
}

void AppendEscaped(std::string& out, unsigned char c)
{
    switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
    }
    const char code[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
    out.append(code, sizeof(code));
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view bytes)
{
    const auto* text = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    out += '"';
    std::size_t i = 0;
    while (i < size) {
        std::size_t run = i;
        // Runs of plain bytes are copied with one append each, rather than byte by byte.
        while (run < size && IsPlain(text[run]))
            ++run;
        out.append(bytes.data() + i, run - i);
        i = run;
        if (i == size)
            break;
        if (text[i] < 0x80) {
            AppendEscaped(out, text[i]);
            ++i;
            continue;
        }
        const std::size_t start = i;
        const char32_t code = NextCodePoint(text, size, i);
        // A U+FFFD that spans 3 bytes is the character itself (EF BF BD) and is copied as it is.
        // Any other length means bytes that are not UTF-8, and they are written as one U+FFFD.
        if (code == kReplacementCharacter && i - start != 3)
            AppendUtf8(kReplacementCharacter, out);
        else
            out.append(bytes.data() + start, i - start);
    }
    out += '"';
}

void AppendJsonUnsigned(std::string& out, std::uint32_t value)
{
    char text[16];
    // The largest uint32 value has 10 digits, so 16 characters are always enough.
    const auto result = std::to_chars(text, text + sizeof(text), value);
    out.append(text, result.ptr);
}

void AppendJsonReal(std::string& out, float value)
{
    // JSON has no NaN or infinity numbers, so they are written as the strings "NaN", "Infinity"
    // and "-Infinity".
    if (std::isnan(value)) {
        out += "\"NaN\"";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
        return;
    }
    char text[32];
    const auto result = std::to_chars(text, text + sizeof(text), value);
    const std::string_view written(text, static_cast<std::size_t>(result.ptr - text));
    out += written;
    // to_chars writes the shortest text that reads back as the same float, so 3.0f comes out as
    // "3" and becomes "3.0" here, keeping reals apart from integers; "1e+20" already has an e and
    // is left as it is.
    if (written.find_first_of(".e") == std::string_view::npos)
        out += ".0";
}
