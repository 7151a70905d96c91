// Decoding UTF-8 one code point at a time; a byte that starts no valid sequence (including
// overlong forms, surrogates and values past U+10FFFF) decodes to U+FFFD and is skipped alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

constexpr char32_t kReplacementCharacter = 0xFFFD;

inline char32_t NextCodePoint(const unsigned char* text, std::size_t size, std::size_t& i)
{
    const unsigned char lead = text[i];
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || length > size - i) {
        ++i;
        return kReplacementCharacter;
    }
    char32_t code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((text[i + k] & 0xC0) != 0x80) {
            ++i;
            return kReplacementCharacter;
        }
        code = (code << 6) | (text[i + k] & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++i;
        return kReplacementCharacter;
    }
    i += length;
    return code;
}

// Whether the bytes are well-formed UTF-8: the same answer as decoding them with NextCodePoint
// and finding no U+FFFD that took fewer than its three bytes, but checked by byte ranges with runs
// of ASCII skipped eight bytes at a time, since exports check every text cell of every row.
inline bool IsValidUtf8(const unsigned char* text, std::size_t size)
{
    std::size_t i = 0;
    while (i < size) {
        if (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, text + i, sizeof(word));
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char lead = text[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        if (length == 0 || length > size - i)
            return false;
        // The second byte's range excludes overlong forms (E0, F0), surrogates (ED) and code
        // points past U+10FFFF (F4).
        const unsigned char second = text[i + 1];
        const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        if (second < low || second > high)
            return false;
        for (std::size_t k = 2; k < length; ++k) {
            if ((text[i + k] & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

// Appends the UTF-8 form of `code` (a valid code point).
inline void AppendUtf8(char32_t code, std::string& out)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The number of bytes of a last character cut short, when all before it is valid UTF-8 (as in
// a name cut to the 64 bytes of its field), else 0.
inline std::size_t Utf8CutAtEnd(const unsigned char* bytes, std::size_t size)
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

// The text as valid UTF-8: each byte that starts no valid sequence becomes U+FFFD.
inline std::string RepairUtf8(const unsigned char* text, std::size_t size)
{
    if (IsValidUtf8(text, size))
        return std::string(reinterpret_cast<const char*>(text), size);
    std::string out;
    out.reserve(size + size / 2);
    for (std::size_t i = 0; i < size;)
        AppendUtf8(NextCodePoint(text, size, i), out);
    return out;
}
