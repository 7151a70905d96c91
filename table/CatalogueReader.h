// Reads uistring.xml as its bytes come, the way the toolkit's reader would, and makes the
// catalogue of it. A document in a legacy code page (GBK, Big5...) is also read converted to
// UTF-8: the toolkit alone decides whether it is accepted, the converted reading gives the
// texts, which the toolkit would garble.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Catalogue.h"
#include "CatalogueEncoding.h"
#include "CatalogueExpat.h"

class CatalogueSource;
class ContentHash;

class CatalogueReader {
public:
    // `name` names the catalogue in a fault; `expectedBytes` is its size. Throws
    // TableError(kCannotParseCatalogue, CatalogueTooLarge) from 4 GiB on. Without
    // `convertLegacy`, a legacy code page is read as the toolkit reads it.
    CatalogueReader(std::string name, std::uint64_t expectedBytes, bool convertLegacy = true);
    ~CatalogueReader();
    CatalogueReader(const CatalogueReader&) = delete;
    CatalogueReader& operator=(const CatalogueReader&) = delete;

    // The next bytes. False once the catalogue is refused: the rest need not be read.
    bool Feed(const unsigned char* bytes, std::size_t size);
    // After the last bytes: the catalogue, or TableError(kCannotParseCatalogue) with the fault.
    // Nothing when the converted reading of a legacy code page failed where the toolkit's
    // succeeded: the toolkit's reading kept no texts, so the bytes must be read again without
    // conversion.
    std::optional<Catalogue> Finish();

private:
    // Expat has settled on the encoding: a legacy code page starts its converted reading.
    void Settle();
    void FeedConverted(const unsigned char* bytes, std::size_t size);
    [[noreturn]] void ThrowRefusal(const CatalogueExpat& reading);

    std::string m_name;
    std::uint64_t m_expectedBytes;
    bool m_convertLegacy;
    CatalogueExpat m_reading;
    // The bytes so far, until expat settles on the encoding.
    std::string m_head;
    bool m_settled = false;

    std::unique_ptr<LegacyConverter> m_converter;
    std::unique_ptr<CatalogueExpat> m_converted;  // null once it fails
    std::string m_convertedBytes;
};

// Reads `file` to its end (or to the byte that refuses it) into a catalogue named `name`;
// every byte read also goes to `hash` when there is one. Rare legacy documents are read twice.
Catalogue ReadCatalogue(CatalogueSource& file, const std::string& name, ContentHash* hash);
