// The reading the toolkit would do decides what is refused and why; a converted reading of a
// legacy code page runs beside it, byte for byte, and gives the texts when it succeeds too.
#include "CatalogueReader.h"

#include <limits>
#include <utility>
#include <vector>

#include "CatalogueSource.h"
#include "ContentHash.h"
#include "TableError.h"

namespace {

// 2^32 bytes: a catalogue of 4 GiB or more is refused before any byte is read.
constexpr std::uint64_t kTooLarge = std::uint64_t{std::numeric_limits<std::uint32_t>::max()} + 1;
constexpr std::size_t kReadChunk = 256 * 1024;

bool IsNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

// The encoding the XML declaration at the start of `head` names, read loosely (NUL bytes of
// UTF-16 skipped): only to name it in a fault.
std::string DeclaredEncoding(const std::string& head)
{
    std::string text;
    // Stops once 512 characters are kept, so a long head costs little; dropping NULs turns UTF-16
    // such as "e\0n\0c\0" into "enc" for the search below.
    for (std::size_t i = 0; i < head.size() && text.size() < 512; ++i) {
        if (head[i] != '\0')
            text += head[i];
    }
    std::size_t at = text.find("encoding");
    if (at == std::string::npos)
        return {};
    // For encoding="GBK" the quote is found, the end stops at the closing quote, and the result is
    // "GBK"; a quote with no name character after it gives an empty name.
    at = text.find_first_of("\"'", at);
    if (at == std::string::npos)
        return {};
    std::size_t end = at + 1;
    while (end < text.size() && IsNameCharacter(text[end]))
        ++end;
    return text.substr(at + 1, end - at - 1);
}

std::size_t ByteOrderMarkSize(const std::string& head)
{
    return head.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
}

}  // namespace

CatalogueReader::CatalogueReader(std::string name, std::uint64_t expectedBytes, bool convertLegacy)
    : m_name(std::move(name)), m_expectedBytes(expectedBytes), m_convertLegacy(convertLegacy),
      m_reading(nullptr, expectedBytes)
{
    // Sizes below the limit return here; the fault carries the name and the size.
    if (expectedBytes < kTooLarge)
        return;
    Fault fault;
    fault.kind = FaultKind::CatalogueTooLarge;
    fault.name = m_name;
    fault.fileSize = expectedBytes;
    throw TableError(messages::kCannotParseCatalogue, std::move(fault));
}

CatalogueReader::~CatalogueReader() = default;

bool CatalogueReader::Feed(const unsigned char* bytes, std::size_t size)
{
    // Until the encoding is settled, bytes are kept in m_head and Settle hands them all to the
    // converted reading. The converted feed is therefore in the else branch only, so no byte is
    // converted twice.
    if (!m_settled)
        m_head.append(reinterpret_cast<const char*>(bytes), size);
    else if (m_converted)
        FeedConverted(bytes, size);
    if (!m_reading.Feed(bytes, size))
        return false;
    // Expat has chosen the encoding once it reports anything, so that is the first moment to
    // decide on conversion.
    if (!m_settled && m_reading.HasReported())
        Settle();
    return true;
}

void CatalogueReader::Settle()
{
    m_settled = true;
    const std::string& encoding = m_reading.ForeignEncoding();
    // Conversion needs an encoding expat did not know, permission to convert, and a system
    // converter for that name.
    if (!encoding.empty() && m_convertLegacy)
        m_converter = LegacyConverter::Open(encoding);
    if (m_converter) {
        m_converted = std::make_unique<CatalogueExpat>("UTF-8", m_expectedBytes);
        // From here the toolkit reading only judges, so the texts are not held twice.
        m_reading.DropEntries();
        const std::size_t skipped = ByteOrderMarkSize(m_head);
        FeedConverted(reinterpret_cast<const unsigned char*>(m_head.data()) + skipped, m_head.size() - skipped);
    }
    std::string().swap(m_head);
}

void CatalogueReader::FeedConverted(const unsigned char* bytes, std::size_t size)
{
    // The buffer is reused, so only this chunk's UTF-8 is fed.
    m_convertedBytes.clear();
    m_converter->Convert(bytes, size, m_convertedBytes);
    if (!m_converted->Feed(reinterpret_cast<const unsigned char*>(m_convertedBytes.data()), m_convertedBytes.size()))
        m_converted.reset();
}

std::optional<Catalogue> CatalogueReader::Finish()
{
    // The toolkit reading decides acceptance first; its refusal is thrown even if the converted
    // reading would pass.
    if (!m_reading.Finish())
        ThrowRefusal(m_reading);
    // Covers a document whose whole content arrived before expat reported anything.
    if (!m_settled)
        Settle();
    if (m_converted) {
        m_convertedBytes.clear();
        // Flushes a cut character as U+FFFD, plus the converter's reset bytes.
        m_converter->Finish(m_convertedBytes);
        const bool fed = m_converted->Feed(reinterpret_cast<const unsigned char*>(m_convertedBytes.data()),
                                           m_convertedBytes.size());
        // A converted text that reads differently from the toolkit's leaves the toolkit's reading.
        if (fed && m_converted->Finish())
            return Catalogue(m_converted->TakeStore(), m_reading.ForeignEncoding());
    }
    // The toolkit reading dropped its entries, so the caller must read again without conversion.
    if (m_converter)
        return std::nullopt;
    return Catalogue(m_reading.TakeStore());
}

void CatalogueReader::ThrowRefusal(const CatalogueExpat& reading)
{
    Fault fault = reading.Refusal();
    fault.name = m_name;
    if (fault.kind == FaultKind::CatalogueBadEncoding && fault.reason.empty())
        fault.reason = DeclaredEncoding(m_head);
    throw TableError(messages::kCannotParseCatalogue, std::move(fault));
}

namespace {

std::optional<Catalogue> ReadOnce(CatalogueSource& file, const std::string& name, ContentHash* hash,
                                  bool convertLegacy)
{
    CatalogueReader reader(name, file.Size(), convertLegacy);
    std::vector<unsigned char> chunk(kReadChunk);
    for (;;) {
        const std::size_t size = file.Read(chunk.data(), chunk.size());
        if (size == 0)
            break;
        if (hash)
            hash->Update(chunk.data(), size);
        // After a refusal the rest is not read, and Finish throws the fault.
        if (!reader.Feed(chunk.data(), size))
            break;
    }
    return reader.Finish();
}

}  // namespace

Catalogue ReadCatalogue(CatalogueSource& file, const std::string& name, ContentHash* hash)
{
    // Nothing comes back only after the toolkit reading accepted every byte, so the hash is
    // already whole and the second pass is not hashed.
    std::optional<Catalogue> catalogue = ReadOnce(file, name, hash, true);
    if (catalogue)
        return std::move(*catalogue);
    file.Rewind();
    // Without conversion no converter is opened, so Finish always gives a catalogue or throws, and
    // the dereference holds.
    return std::move(*ReadOnce(file, name, nullptr, false));
}
