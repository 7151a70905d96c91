// One expat parser set up and fed exactly as wxXmlDocument::Load(path, "UTF-8", 0) sets up and
// feeds it: the same handlers (so the same entity handling and the same node kinds), the file
// in blocks of 1024 bytes, the toolkit's table for encodings expat does not know, and
// white-space-only character data dropped where the toolkit drops it. Of the tree the toolkit
// would build it keeps only what the catalogue needs: the root's child nodes in document
// order, each with its mid and the content of its first text or CDATA child.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include <expat.h>

#include "CatalogueStore.h"
#include "TableError.h"

class CatalogueExpat {
public:
    // `encoding`: null to let the document name its encoding, as the toolkit does; or the
    // encoding of bytes that were converted before they came here.
    CatalogueExpat(const char* encoding, std::uint64_t expectedBytes);
    ~CatalogueExpat();
    CatalogueExpat(const CatalogueExpat&) = delete;
    CatalogueExpat& operator=(const CatalogueExpat&) = delete;

    // The next bytes of the file. False once the catalogue is refused.
    bool Feed(const unsigned char* bytes, std::size_t size);
    // The end of the file. False when the catalogue is refused, for not being well-formed XML
    // or not being shaped as a catalogue.
    bool Finish();
    // Why it was refused; the fault's name is left to the caller.
    const Fault& Refusal() const { return m_fault; }

    // Whether expat has reported anything yet: by then it has settled on the encoding.
    bool HasReported() const { return m_reported; }
    // The encoding the document named that expat does not know itself; empty if none.
    const std::string& ForeignEncoding() const { return m_foreignEncoding; }

    // The entries, once Finish has accepted the catalogue.
    CatalogueStore TakeStore() { return std::move(m_store); }
    // From now on only judges the document and keeps no entries (another reading gives them),
    // so that two readings of one catalogue never hold its texts twice.
    void DropEntries();

private:
    static constexpr std::size_t kBlock = 1024;  // what the toolkit reads and parses at a time

    struct Handlers;
    friend struct Handlers;

    bool Parse(const unsigned char* bytes, std::size_t size, bool last);
    void NoteParseError();
    void Stop(FaultKind kind, std::string reason = {});
    void Refuse(FaultKind kind, std::string reason);

    // A new child node of the root; `name` is what the toolkit names it.
    void AddEntry(std::string_view name, bool hasName, std::string_view mid);
    void AppendContent(const char* text, std::size_t size);
    // A text or CDATA node begins at the current depth.
    void BeginTextNode(bool cdata);

    void OnStartElement(const char* name, const char** attributes);
    void OnEndElement();
    void OnCharacterData(const char* text, int size);
    void OnStartCdata();
    void OnEndCdata();
    void OnComment();
    void OnProcessingInstruction(const char* target);
    int OnUnknownEncoding(const char* name, XML_Encoding* info);

    XML_Parser m_parser;
    unsigned char m_block[kBlock];
    std::size_t m_blockUsed = 0;

    CatalogueStore m_store;
    std::size_t m_depth = 0;       // elements open
    std::size_t m_entries = 0;     // child nodes of the root so far
    bool m_appending = false;      // the toolkit's "last node as text": character data goes on it
    bool m_contentOpen = false;    // ... and that node is the content of the current entry, kept
    bool m_entryHasContent = false;
    bool m_collecting = true;      // false once the shape is wrong: nothing more is kept

    bool m_reported = false;
    std::string m_foreignEncoding;
    bool m_failed = false;     // expat failed or was stopped
    bool m_stopped = false;    // stopped by us, with m_fault already filled in
    bool m_misshapen = false;  // well-formed so far, but no catalogue: m_fault says why
    Fault m_fault;
};
