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
    if (const std::size_t cut = Utf8CutAtEnd(Bytes(name), name.size())) {
        std::string label(name.substr(0, name.size() - cut));
        AppendUtf8(kReplacementCharacter, label);
        return label;
    }
    if (auto chinese = FromChineseWindows(name))
        return *chinese;
    return RepairUtf8(Bytes(name), name.size());
}
