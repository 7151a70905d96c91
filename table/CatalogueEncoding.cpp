// Both jobs go through iconv where the system has it; elsewhere no foreign encoding is read.
#include "CatalogueEncoding.h"

#include <cerrno>
#include <cstdint>

#if defined(__has_include)
#if __has_include(<iconv.h>)
#include <iconv.h>
#define QRB_HAVE_ICONV 1
#endif
#endif

#if defined(QRB_HAVE_ICONV)

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

iconv_t Handle(void* converter)
{
    return static_cast<iconv_t>(converter);
}

bool IsInvalid(iconv_t converter)
{
    return converter == reinterpret_cast<iconv_t>(-1);
}

std::uint32_t LittleEndian32(const unsigned char* bytes)
{
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

}  // namespace

bool FillToolkitByteMap(const char* name, int (&map)[256])
{
    map[0] = 0;
    const iconv_t converter = iconv_open("UCS-4LE", name);
    if (IsInvalid(converter)) {
        for (int byte = 1; byte < 256; ++byte)
            map[byte] = byte;
        return true;
    }
    // The toolkit converts the byte and a NUL into two wide characters and takes the first,
    // whether or not the conversion succeeded; its buffer keeps what the last byte left there,
    // and the converter keeps its state from byte to byte.
    unsigned char wide[8] = {};
    for (int byte = 1; byte < 256; ++byte) {
        char input[2] = {static_cast<char>(byte), '\0'};
        char* in = input;
        std::size_t inLeft = sizeof input;
        char* out = reinterpret_cast<char*>(wide);
        std::size_t outLeft = sizeof wide;
        iconv(converter, &in, &inLeft, &out, &outLeft);
        map[byte] = static_cast<int>(LittleEndian32(wide));
    }
    iconv_close(converter);
    return true;
}

std::unique_ptr<LegacyConverter> LegacyConverter::Open(const std::string& encoding)
{
    const iconv_t converter = iconv_open("UTF-8", encoding.c_str());
    if (IsInvalid(converter))
        return nullptr;
    return std::unique_ptr<LegacyConverter>(new LegacyConverter(converter));
}

LegacyConverter::~LegacyConverter()
{
    iconv_close(Handle(m_converter));
}

void LegacyConverter::Convert(const unsigned char* bytes, std::size_t size, std::string& out)
{
    m_unfinished.append(reinterpret_cast<const char*>(bytes), size);
    char* in = m_unfinished.data();
    std::size_t inLeft = m_unfinished.size();
    std::size_t used = out.size();
    while (inLeft > 0) {
        // No code page takes more than four bytes of UTF-8 for a byte; room for a reset too.
        out.resize(used + 4 * inLeft + 16);
        char* outAt = out.data() + used;
        std::size_t outLeft = out.size() - used;
        const std::size_t result = iconv(Handle(m_converter), &in, &inLeft, &outAt, &outLeft);
        used = out.size() - outLeft;
        if (result != static_cast<std::size_t>(-1) || errno == EINVAL)
            break;  // done, or a character cut by the end of the bytes
        if (errno == E2BIG)
            continue;
        // Anything else is a byte the code page has no character for.
        out.resize(used);
        out += kReplacement;
        used = out.size();
        ++in;
        --inLeft;
    }
    out.resize(used);
    m_unfinished.erase(0, m_unfinished.size() - inLeft);
}

void LegacyConverter::Finish(std::string& out)
{
    if (!m_unfinished.empty()) {
        out += kReplacement;
        m_unfinished.clear();
    }
    char reset[16];
    char* outAt = reset;
    std::size_t outLeft = sizeof reset;
    iconv(Handle(m_converter), nullptr, nullptr, &outAt, &outLeft);
    out.append(reset, sizeof reset - outLeft);
}

#else  // no converter on this platform

bool FillToolkitByteMap(const char*, int (&)[256])
{
    return false;
}

std::unique_ptr<LegacyConverter> LegacyConverter::Open(const std::string&)
{
    return nullptr;
}

LegacyConverter::~LegacyConverter() = default;

void LegacyConverter::Convert(const unsigned char*, std::size_t, std::string&) {}

void LegacyConverter::Finish(std::string&) {}

#endif
