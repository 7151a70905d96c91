// Encodings that expat does not know itself: the byte table the toolkit hands expat for them,
// and the conversion of legacy code pages (GBK, Big5...) to UTF-8 that the viewer does instead.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

// Fills `map` the way the toolkit's unknown-encoding handler fills expat's table for `name`:
// each byte converted alone by the system's converter, a byte that does not convert alone
// keeping whatever the byte before it gave (so the lead bytes of a multi-byte code page all
// read as one character), and Latin-1 for a name the system does not know. Returns false,
// filling nothing, where this build has no converter.
bool FillToolkitByteMap(const char* name, int (&map)[256]);

// Converts a code page to UTF-8 as its bytes come. A byte that starts no character of the code
// page becomes U+FFFD, so one bad byte does not cost the rest of the text.
class LegacyConverter {
public:
    // Nothing when the system cannot convert from `encoding`, or this build has no converter.
    static std::unique_ptr<LegacyConverter> Open(const std::string& encoding);
    ~LegacyConverter();
    LegacyConverter(const LegacyConverter&) = delete;
    LegacyConverter& operator=(const LegacyConverter&) = delete;

    // Appends the UTF-8 of the next bytes to `out`; a character cut at the end waits for the
    // next call.
    void Convert(const unsigned char* bytes, std::size_t size, std::string& out);
    // After the last bytes: a character left unfinished becomes U+FFFD.
    void Finish(std::string& out);

private:
    explicit LegacyConverter(void* converter) : m_converter(converter) {}

    void* m_converter;     // an iconv_t
    std::string m_unfinished;  // the start of a character cut by the end of the last bytes
};
