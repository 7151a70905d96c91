// Column labels without the toolkit: the viewer's order of readings, with iconv for GB18030.
#include "ColumnLabel.h"

#include <iconv.h>

#include <optional>

#include "Utf8.h"

namespace {

const unsigned char* Bytes(std::string_view text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

// The number of bytes of a last character cut short when all before it is valid UTF-8, else 0.
std::size_t Utf8CutAtEnd(std::string_view name)
{
    const unsigned char* bytes = Bytes(name);
    const std::size_t size = name.size();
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

// The whole name converted from GB18030, or nothing when any byte does not convert.
std::optional<std::string> FromChineseWindows(std::string_view name)
{
    const iconv_t converter = iconv_open("UTF-8", "GB18030");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string out(name.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(name.data());
    std::size_t inLeft = name.size();
    char* target = out.data();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(converter, &in, &inLeft, &target, &outLeft);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1) || inLeft != 0)
        return std::nullopt;
    out.resize(out.size() - outLeft);
    // A conversion that yields text the UTF-8 rule refuses is no reading either.
    if (out.empty() || !IsValidUtf8(Bytes(out), out.size()))
        return std::nullopt;
    return out;
}

}  // namespace

std::string ColumnLabel(std::string_view name)
{
    if (IsValidUtf8(Bytes(name), name.size()))
        return std::string(name);
    if (const std::size_t cut = Utf8CutAtEnd(name)) {
        std::string label(name.substr(0, name.size() - cut));
        AppendUtf8(kReplacementCharacter, label);
        return label;
    }
    if (auto chinese = FromChineseWindows(name))
        return *chinese;
    return RepairUtf8(Bytes(name), name.size());
}
