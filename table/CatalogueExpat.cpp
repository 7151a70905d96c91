// The handlers mirror the toolkit's: a node for every element, comment, processing instruction
// and CDATA section; character data goes on the last text node while there is one, and starts a
// text node only when it is not all blanks; elements, comments, instructions and the end of a
// CDATA section end the text node. A default handler is set, as the toolkit sets one, so
// references to internal entities in content are passed over rather than expanded.
#include "CatalogueExpat.h"

#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include "CatalogueEncoding.h"

namespace {

bool IsWhiteOnly(const char* text, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    }
    return true;
}

std::string_view MidOf(const char** attributes)
{
    for (const char** at = attributes; *at; at += 2) {
        if (std::strcmp(at[0], "mid") == 0)
            return at[1];
    }
    return {};
}

CatalogueExpat& Self(void* userData)
{
    return *static_cast<CatalogueExpat*>(userData);
}

}  // namespace

// Expat calls these through C: nothing may be thrown through it, so memory running out stops
// the parse with a fault instead.
struct CatalogueExpat::Handlers {
    template <class Step>
    static void Guarded(void* userData, Step&& step)
    {
        CatalogueExpat& self = Self(userData);
        self.m_reported = true;
        try {
            step(self);
        } catch (const std::bad_alloc&) {
            self.Stop(FaultKind::CatalogueUnreadable, "not enough memory");
        }
    }

    static void StartElement(void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        Guarded(userData, [&](CatalogueExpat& self) { self.OnStartElement(name, attributes); });
    }
    static void EndElement(void* userData, const XML_Char*)
    {
        Guarded(userData, [](CatalogueExpat& self) { self.OnEndElement(); });
    }
    static void CharacterData(void* userData, const XML_Char* text, int size)
    {
        Guarded(userData, [&](CatalogueExpat& self) { self.OnCharacterData(text, size); });
    }
    static void StartCdata(void* userData)
    {
        Guarded(userData, [](CatalogueExpat& self) { self.OnStartCdata(); });
    }
    static void EndCdata(void* userData)
    {
        Guarded(userData, [](CatalogueExpat& self) { self.OnEndCdata(); });
    }
    static void Comment(void* userData, const XML_Char*)
    {
        Guarded(userData, [](CatalogueExpat& self) { self.OnComment(); });
    }
    static void ProcessingInstruction(void* userData, const XML_Char* target, const XML_Char*)
    {
        Guarded(userData, [&](CatalogueExpat& self) { self.OnProcessingInstruction(target); });
    }
    // The toolkit notes the document type and, from the XML declaration, the version and
    // encoding; none of it changes the tree.
    static void StartDoctype(void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        Self(userData).m_reported = true;
    }
    static void EndDoctype(void* userData) { Self(userData).m_reported = true; }
    static void Default(void* userData, const XML_Char*, int) { Self(userData).m_reported = true; }
    // Expat hands this one the data given with the handler, not the user data.
    static int UnknownEncoding(void* handlerData, const XML_Char* name, XML_Encoding* info)
    {
        return Self(handlerData).OnUnknownEncoding(name, info);
    }
};

CatalogueExpat::CatalogueExpat(const char* encoding, std::uint64_t expectedBytes)
    : m_parser(XML_ParserCreate(encoding)), m_store(expectedBytes)
{
    if (!m_parser)
        throw std::bad_alloc();
    XML_SetUserData(m_parser, this);
    XML_SetElementHandler(m_parser, &Handlers::StartElement, &Handlers::EndElement);
    XML_SetCharacterDataHandler(m_parser, &Handlers::CharacterData);
    XML_SetCdataSectionHandler(m_parser, &Handlers::StartCdata, &Handlers::EndCdata);
    XML_SetCommentHandler(m_parser, &Handlers::Comment);
    XML_SetProcessingInstructionHandler(m_parser, &Handlers::ProcessingInstruction);
    XML_SetDoctypeDeclHandler(m_parser, &Handlers::StartDoctype, &Handlers::EndDoctype);
    XML_SetDefaultHandler(m_parser, &Handlers::Default);
    XML_SetUnknownEncodingHandler(m_parser, &Handlers::UnknownEncoding, this);
}

CatalogueExpat::~CatalogueExpat()
{
    XML_ParserFree(m_parser);
}

bool CatalogueExpat::Feed(const unsigned char* bytes, std::size_t size)
{
    while (size > 0 && !m_failed) {
        if (m_blockUsed == 0 && size >= kBlock) {  // a whole block in place
            Parse(bytes, kBlock, false);
            bytes += kBlock;
            size -= kBlock;
            continue;
        }
        const std::size_t taken = size < kBlock - m_blockUsed ? size : kBlock - m_blockUsed;
        std::memcpy(m_block + m_blockUsed, bytes, taken);
        m_blockUsed += taken;
        bytes += taken;
        size -= taken;
        if (m_blockUsed == kBlock) {
            m_blockUsed = 0;
            Parse(m_block, kBlock, false);
        }
    }
    return !m_failed;
}

bool CatalogueExpat::Finish()
{
    // The toolkit's last read is short (empty when the size is a multiple of the block), and
    // tells expat that the document ends.
    if (!m_failed)
        Parse(m_block, m_blockUsed, true);
    if (m_failed)
        return false;
    if (!m_misshapen && m_entries == 0)
        Refuse(FaultKind::CatalogueEmptyRoot, {});
    return !m_misshapen;
}

bool CatalogueExpat::Parse(const unsigned char* bytes, std::size_t size, bool last)
{
    if (XML_Parse(m_parser, reinterpret_cast<const char*>(bytes), static_cast<int>(size), last) == XML_STATUS_OK)
        return true;
    NoteParseError();
    return false;
}

void CatalogueExpat::NoteParseError()
{
    m_failed = true;
    if (m_stopped)
        return;
    const XML_Error code = XML_GetErrorCode(m_parser);
    Fault fault;
    if (code == XML_ERROR_UNKNOWN_ENCODING || code == XML_ERROR_INCORRECT_ENCODING) {
        fault.kind = FaultKind::CatalogueBadEncoding;
        fault.reason = m_foreignEncoding;  // the caller names it when expat knew the name
    } else {
        fault.kind = FaultKind::CatalogueNotWellFormed;
        fault.reason = XML_ErrorString(code);
    }
    fault.line = XML_GetCurrentLineNumber(m_parser);
    fault.lineColumn = XML_GetCurrentColumnNumber(m_parser) + 1;
    m_fault = std::move(fault);
}

void CatalogueExpat::Stop(FaultKind kind, std::string reason)
{
    if (m_stopped)
        return;
    m_stopped = true;
    m_fault = Fault{};
    m_fault.kind = kind;
    m_fault.reason = std::move(reason);
    XML_StopParser(m_parser, XML_FALSE);
}

// The document may still turn out not to be well-formed, which the toolkit would report first.
void CatalogueExpat::Refuse(FaultKind kind, std::string reason)
{
    if (m_misshapen)
        return;  // the first thing wrong is the one to tell
    m_misshapen = true;
    m_collecting = false;
    m_fault = Fault{};
    m_fault.kind = kind;
    m_fault.reason = std::move(reason);
}

void CatalogueExpat::DropEntries()
{
    m_collecting = false;
    m_contentOpen = false;
    m_store = CatalogueStore();
}

void CatalogueExpat::AddEntry(std::string_view name, bool hasName, std::string_view mid)
{
    if (++m_entries == 1 && name != "message")
        Refuse(FaultKind::CatalogueFirstNotMessage, hasName ? std::string(name) : std::string());
    m_entryHasContent = false;
    if (m_collecting && !m_store.AddEntry(mid))
        Stop(FaultKind::CatalogueTooLarge);
}

void CatalogueExpat::AppendContent(const char* text, std::size_t size)
{
    if (!m_store.AppendContent(std::string_view(text, size)))
        Stop(FaultKind::CatalogueTooLarge);
}

void CatalogueExpat::BeginTextNode(bool cdata)
{
    m_appending = true;
    m_contentOpen = false;
    if (m_depth == 1) {
        AddEntry(cdata ? "cdata" : "text", false, {});
    } else if (m_depth == 2 && !m_entryHasContent) {
        m_entryHasContent = true;
        m_contentOpen = m_collecting;
    }
}

void CatalogueExpat::OnStartElement(const char* name, const char** attributes)
{
    if (m_depth == 0 && std::strcmp(name, "messages") != 0)
        Refuse(FaultKind::CatalogueWrongRoot, name);
    else if (m_depth == 1)
        AddEntry(name, true, MidOf(attributes));
    ++m_depth;
    m_appending = false;
    m_contentOpen = false;
}

void CatalogueExpat::OnEndElement()
{
    --m_depth;
    m_appending = false;
    m_contentOpen = false;
}

void CatalogueExpat::OnCharacterData(const char* text, int size)
{
    const auto length = static_cast<std::size_t>(size);
    if (m_appending) {
        if (m_contentOpen)
            AppendContent(text, length);
        return;
    }
    if (IsWhiteOnly(text, length))
        return;
    BeginTextNode(false);
    if (m_contentOpen)
        AppendContent(text, length);
}

void CatalogueExpat::OnStartCdata()
{
    BeginTextNode(true);
}

void CatalogueExpat::OnEndCdata()
{
    m_appending = false;
    m_contentOpen = false;
}

// Comments and instructions outside the root belong to the document, not to the root.
void CatalogueExpat::OnComment()
{
    if (m_depth == 1)
        AddEntry("comment", false, {});
    m_appending = false;
    m_contentOpen = false;
}

void CatalogueExpat::OnProcessingInstruction(const char* target)
{
    if (m_depth == 1)
        AddEntry(target, true, {});
    m_appending = false;
    m_contentOpen = false;
}

int CatalogueExpat::OnUnknownEncoding(const char* name, XML_Encoding* info)
{
    m_reported = true;
    m_foreignEncoding = name;
    if (!FillToolkitByteMap(name, info->map))
        return XML_STATUS_ERROR;
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}
