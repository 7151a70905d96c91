// The UI string catalogue uistring.xml: its entries, read the way the toolkit's XML reader
// (wxXmlDocument over expat) sees them, indexed by the exact text of their mid and, for mids
// that are plain decimal numbers, by their value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CatalogueStore.h"

class Catalogue {
public:
    struct Entry {
        std::string_view mid;
        std::string_view content;
    };

    // Throws TableError(messages::kCannotReadCatalogue) when nothing or no regular file is at
    // `path`, and TableError(messages::kCannotParseCatalogue) when the file cannot be read, is
    // not well-formed XML, its root element is not "messages", the root has no child node, or
    // the root's first child node is not named "message". The fault names `path`. Logs nothing.
    static Catalogue Load(const std::string& path);
    // The same for a catalogue's bytes in memory; `name` names it in a fault.
    static Catalogue Parse(const unsigned char* bytes, std::size_t size, std::string name);

    // Indexes the entries of `store`, which are every child node of the root in document order.
    // `convertedFrom`: the legacy code page the text was converted from, if it was.
    explicit Catalogue(CatalogueStore store, std::string convertedFrom = {});

    Catalogue(Catalogue&&) = default;
    Catalogue& operator=(Catalogue&&) = default;
    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;

    // The content text (UTF-8) of the first entry in document order whose mid has exactly the
    // bytes of `mid`, or nothing. The view lives as long as this catalogue.
    std::optional<std::string_view> Find(std::string_view mid) const;
    // Find(text) where text is the plain decimal form of `value` ("42", never "0042"), without
    // making the text.
    std::optional<std::string_view> FindNumber(std::uint32_t value) const;
    // The same two look-ups giving the index of the entry found (for EntryAt) rather than its
    // text: naming rows reads an entry's text only the first time a row finds the entry.
    std::optional<std::size_t> EntryOf(std::string_view mid) const;
    std::optional<std::size_t> EntryOfNumber(std::uint32_t value) const;
    // Starts fetching what EntryOfNumber(value) will read, for a look-up a little later.
    void PrefetchNumber(std::uint32_t value) const;

    // Every child node of the root counts, whatever its kind; those that are no element have an
    // empty mid and content.
    std::size_t EntryCount() const { return m_store.EntryCount(); }
    // The entry at `index` < EntryCount(), in document order.
    Entry EntryAt(std::size_t index) const;

    // The code page (as the document named it) whose text was converted to UTF-8 rather than
    // read as the toolkit reads it; empty for a catalogue the toolkit reads itself.
    const std::string& ConvertedFrom() const { return m_convertedFrom; }

private:
    void IndexMids();
    void IndexNumbers();
    std::string_view MidAt(std::uint32_t slot) const { return m_store.Text(m_store.RecordAt(slot - 1).mid); }

    // A slot of the index by value: the value itself, so that a probe never reads the mid's
    // text, and the index + 1 of the first entry of that value, or 0 for an empty slot.
    struct NumberSlot {
        std::uint32_t value = 0;
        std::uint32_t entry = 0;
    };

    CatalogueStore m_store;
    // Both open addressing, at most three quarters full: a catalogue of the smallest entries
    // stays within half as much again as its file. m_slots holds the index + 1 of the first
    // entry of each key, or 0. Mids in plain decimal are only in m_numbers (by value), the
    // others only in m_slots (by their bytes). m_numbers is sized to its keys, not to a power
    // of two, since its slots are twice as large.
    std::vector<std::uint32_t> m_slots;
    std::vector<NumberSlot> m_numbers;
    std::string m_convertedFrom;
};
