// The oracle walks wxXmlNode exactly as the viewer's rules say: the root must be named
// "messages" and have a first child named "message"; every child of the root is an entry, its
// mid the attribute "mid" (empty when absent), its content GetNodeContent().
#include "ToolkitComparison.h"

#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "Catalogue.h"
#include "TableError.h"
#include "Utf8.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

std::string Utf8(const wxString& text)
{
    const wxScopedCharBuffer buffer = text.utf8_str();
    return std::string(buffer.data(), buffer.length());
}

// Nothing when the toolkit refuses the file or the viewer's rules refuse its tree.
std::optional<Entries> ToolkitEntries(const unsigned char* bytes, std::size_t size)
{
    const wxLogNull quiet;  // the toolkit logs each parse error
    wxMemoryInputStream stream(bytes, size);
    wxXmlDocument document;
    if (!document.Load(stream, "UTF-8", 0))
        return std::nullopt;
    const wxXmlNode* root = document.GetRoot();
    if (!root || root->GetName() != "messages")
        return std::nullopt;
    const wxXmlNode* first = root->GetChildren();
    if (!first || first->GetName() != "message")
        return std::nullopt;
    Entries entries;
    for (const wxXmlNode* node = first; node; node = node->GetNext())
        entries.emplace_back(Utf8(node->GetAttribute("mid", "")), Utf8(node->GetNodeContent()));
    return entries;
}

std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == '"' || byte == '\\' || byte >= 0x7F) {
            static const char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::optional<std::uint32_t> PlainNumber(const std::string& mid)
{
    if (mid.empty() || mid.size() > 10 || (mid[0] == '0' && mid.size() > 1))
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : mid) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > 0xFFFFFFFFu)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

using FirstOfMid = std::unordered_map<std::string, std::string>;

// Every look-up the index answers: each mid by its text and, when it is a plain number, by
// its value; and mids that are not there.
std::string CompareIndex(const Catalogue& catalogue, const FirstOfMid& firstOfMid)
{
    for (const auto& [mid, content] : firstOfMid) {
        const auto found = catalogue.Find(mid);
        if (!found || *found != content)
            return "Find(" + Quoted(mid) + ") gives " + (found ? Quoted(std::string(*found)) : "nothing") +
                   ", expected " + Quoted(content);
        const auto number = PlainNumber(mid);
        const auto byNumber = number ? catalogue.FindNumber(*number) : std::nullopt;
        if (number && (!byNumber || *byNumber != content))
            return "FindNumber(" + mid + ") gives " + (byNumber ? Quoted(std::string(*byNumber)) : "nothing") +
                   ", expected " + Quoted(content);
    }
    for (const char* absent : {"\x01", "no such mid"}) {
        if (!firstOfMid.count(absent) && catalogue.Find(absent))
            return "Find(" + Quoted(absent) + ") finds a mid that is not there";
    }
    return {};
}

// The entries in order against the toolkit's, then the index.
std::string CompareEntries(const Catalogue& catalogue, const Entries& expected)
{
    if (catalogue.EntryCount() != expected.size())
        return "entry count " + std::to_string(catalogue.EntryCount()) + ", toolkit " + std::to_string(expected.size());
    FirstOfMid firstOfMid;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Catalogue::Entry entry = catalogue.EntryAt(i);
        const auto& [mid, content] = expected[i];
        if (entry.mid != mid || entry.content != content)
            return "entry " + std::to_string(i) + ": mid " + Quoted(std::string(entry.mid)) + " content " +
                   Quoted(std::string(entry.content)) + ", toolkit mid " + Quoted(mid) + " content " + Quoted(content);
        firstOfMid.emplace(mid, content);
    }
    return CompareIndex(catalogue, firstOfMid);
}

// For texts converted from a legacy code page the toolkit is no oracle; the index must still
// agree with the entries.
std::string CompareIndexWithEntries(const Catalogue& catalogue)
{
    FirstOfMid firstOfMid;
    for (std::size_t i = 0; i < catalogue.EntryCount(); ++i) {
        const Catalogue::Entry entry = catalogue.EntryAt(i);
        firstOfMid.emplace(entry.mid, entry.content);
    }
    return CompareIndex(catalogue, firstOfMid);
}

}  // namespace

Comparison CompareWithToolkit(const unsigned char* bytes, std::size_t size)
{
    Comparison comparison;
    const std::optional<Entries> expected = ToolkitEntries(bytes, size);
    std::optional<Catalogue> catalogue;
    try {
        catalogue.emplace(Catalogue::Parse(bytes, size, "uistring.xml"));
    } catch (const TableError& error) {
        if (std::wstring(error.Message()) != messages::kCannotParseCatalogue)
            comparison.difference = "refused with another message";
    }
    comparison.accepted = catalogue.has_value();
    if (!comparison.difference.empty())
        return comparison;
    if (comparison.accepted != expected.has_value()) {
        comparison.difference = comparison.accepted ? "accepted; the toolkit refuses it" : "refused; the toolkit accepts it";
        return comparison;
    }
    if (!catalogue)
        return comparison;
    // Row names take the texts as they are, unchecked.
    for (std::size_t entry = 0; entry < catalogue->EntryCount(); ++entry) {
        const std::string_view content = catalogue->EntryAt(entry).content;
        if (!IsValidUtf8(reinterpret_cast<const unsigned char*>(content.data()), content.size())) {
            comparison.difference = "a text that is not valid UTF-8";
            return comparison;
        }
    }
    comparison.converted = !catalogue->ConvertedFrom().empty();
    comparison.difference = comparison.converted ? CompareIndexWithEntries(*catalogue) : CompareEntries(*catalogue, *expected);
    return comparison;
}
