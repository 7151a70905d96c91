// The string catalogue reader: which files it refuses, which entries it sees and what text each
// mid finds, as wxXmlDocument over expat sees them.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "Catalogue.h"
#include "CatalogueCache.h"
#include "Random.h"
#include "ScratchFolder.h"
#include "TableError.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Load raises these two messages: one when the file cannot be read at all, the other when its
// bytes were read but refused.
const std::wstring kCannotRead = messages::kCannotReadCatalogue;
const std::wstring kCannotParse = messages::kCannotParseCatalogue;

// Copies the bytes as they are, without checking them, so tests can also pass bytes that are not
// valid UTF-8.
Bytes Utf8(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Writes each 16-bit unit as two bytes in the chosen order, after an optional byte order mark. For
// example '<' (0x003C) gives 3C 00 little-endian and 00 3C big-endian. Units are not checked, so a
// lone surrogate is written as it is.
Bytes Utf16(const std::u16string& text, bool bigEndian, bool byteOrderMark)
{
    Bytes bytes;
    auto put = [&](char16_t unit) {
        const auto high = static_cast<unsigned char>(unit >> 8);
        const auto low = static_cast<unsigned char>(unit & 0xFF);
        bytes.push_back(bigEndian ? high : low);
        bytes.push_back(bigEndian ? low : high);
    };
    if (byteOrderMark)
        put(0xFEFF);
    for (const char16_t unit : text)
        put(unit);
    return bytes;
}

// Wraps the children in the root element that the reader requires.
std::string Messages(const std::string& children)
{
    return "<messages>" + children + "</messages>";
}

// The message Load raises for a catalogue of these bytes, or an empty text when it loads.
std::wstring LoadMessage(const Bytes& bytes)
{
    // The folder, and the file written into it, last only for this call.
    const ScratchFolder folder;
    try {
        // The loaded catalogue is discarded; only whether Load throws matters.
        Catalogue::Load(folder.Write("uistring.xml", bytes));
    } catch (const TableError& error) {
        return error.Message();
    }
    return L"";
}

// The fault Load raises for the file at `path`; Unspecified when it loads.
Fault LoadFault(const std::string& path)
{
    // Load's result is dropped here too; a load that throws hands back the fault it carries.
    try {
        Catalogue::Load(path);
    } catch (const TableError& error) {
        return error.Detail();
    }
    // A value-initialized Fault marks a file that loaded.
    return {};
}

// Copies the found view into an owned string, so the tables can hold plain expected strings and
// the result outlives the catalogue.
std::optional<std::string> Find(const Catalogue& catalogue, const std::string& mid)
{
    const auto text = catalogue.Find(mid);
    // A missing mid stays nullopt rather than turning into an empty string, which is a text an
    // entry can have.
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

// Four paths that name no readable file: an absent file, a file in an absent folder, a directory
// and a FIFO. Each must raise the cannot-read message with its own fault kind and the exact path
// as given.
TEST(CatalogueLoad, NoFileCannotBeRead)
{
    const ScratchFolder folder;
    // A directory named like a catalogue, so the path exists but is no regular file.
    std::filesystem::create_directory(folder.Path("folder.xml"));
    // Opening a FIFO without a writer would wait for one: the load must not.
    ASSERT_EQ(mkfifo(folder.Path("fifo.xml").c_str(), 0600), 0);
    const struct {
        const char* name;
        FaultKind kind;
    } cases[] = {
        {"absent.xml", FaultKind::CatalogueMissing},
        {"absent/uistring.xml", FaultKind::CatalogueMissing},
        {"folder.xml", FaultKind::CatalogueNotRegularFile},
        {"fifo.xml", FaultKind::CatalogueNotRegularFile},
    };
    // ADD_FAILURE after the load makes a path that loads fail the test rather than pass unnoticed.
    for (const auto& test : cases) {
        const std::string path = folder.Path(test.name);
        try {
            Catalogue::Load(path);
            ADD_FAILURE() << test.name << " loaded";
        } catch (const TableError& error) {
            EXPECT_EQ(error.Message(), kCannotRead) << test.name;
            EXPECT_EQ(error.Detail().kind, test.kind) << test.name;
            EXPECT_EQ(error.Detail().name, path) << test.name;
        }
    }
}

// truncate extends a ten-byte file to exactly 2^32 bytes (4 GiB), leaving a hole rather than
// writing data. The fault must carry that size, so the refusal comes from the file's size and not
// from reading its bytes.
TEST(CatalogueLoad, FileOf4GiBIsRefusedUnread)
{
    const ScratchFolder folder;
    const std::string path = folder.Path("uistring.xml");
    const std::uint64_t size = std::uint64_t{1} << 32;
    // truncate returns 0 on success. The size is cast to off_t, which must be 64 bits wide to hold
    // 2^32.
    ASSERT_EQ(truncate(folder.Write("uistring.xml", Utf8("<messages>")).c_str(), static_cast<off_t>(size)), 0);
    const Fault fault = LoadFault(path);
    EXPECT_EQ(fault.kind, FaultKind::CatalogueTooLarge);
    EXPECT_EQ(fault.fileSize, size);
    EXPECT_EQ(fault.name, path);
}

// Each refusal records a kind, the path, a reason and a position. Syntax and encoding faults carry
// expat's line and column, counted from 1. Shape faults found after parsing (root name, empty
// root, first child) carry line and column 0. In "cut short" the second line is the 28-byte entry,
// so input ends at column 29. In the encoding cases, column 31 is where the encoding name starts
// inside the declaration.
TEST(CatalogueLoad, RefusalSaysWhatAndWhere)
{
    const std::string entry = "<message mid=\"1\">x</message>";
    const struct {
        const char* what;
        Bytes bytes;
        FaultKind kind;
        std::uint64_t line;
        std::uint64_t column;
        std::string reason;
    } cases[] = {
        {"crossed tags", Utf8("<messages>\n  <message mid=\"1\">x</messages>"), FaultKind::CatalogueNotWellFormed, 2, 23,
         "mismatched tag"},
        {"cut short", Utf8("<messages>\n" + entry), FaultKind::CatalogueNotWellFormed, 2, 29, "no element found"},
        // Only expat's message: a root of another name that is not well-formed either.
        {"malformed and misnamed", Utf8("<root><a></root>"), FaultKind::CatalogueNotWellFormed, 1, 12, "mismatched tag"},
        {"root with another name", Utf8("<root>" + entry + "</root>"), FaultKind::CatalogueWrongRoot, 0, 0, "root"},
        {"empty root", Utf8("<messages>\n</messages>"), FaultKind::CatalogueEmptyRoot, 0, 0, ""},
        {"first child another element", Utf8(Messages("<msg/>" + entry)), FaultKind::CatalogueFirstNotMessage, 0, 0,
         "msg"},
        {"first child a comment", Utf8(Messages("<!--c-->" + entry)), FaultKind::CatalogueFirstNotMessage, 0, 0, ""},
        {"UTF-8 declared as UTF-16", Utf8("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + Messages(entry)),
         FaultKind::CatalogueBadEncoding, 1, 31, "UTF-16"},
        // Not ASCII-compatible: expat takes no table for it.
        {"EBCDIC", Utf8("<?xml version=\"1.0\" encoding=\"IBM037\"?>" + Messages(entry)), FaultKind::CatalogueBadEncoding,
         1, 31, "IBM037"},
    };
    // Each case gets a fresh folder and file.
    for (const auto& test : cases) {
        const ScratchFolder folder;
        const std::string path = folder.Write("uistring.xml", test.bytes);
        const Fault fault = LoadFault(path);
        EXPECT_EQ(fault.kind, test.kind) << test.what;
        EXPECT_EQ(fault.name, path) << test.what;
        EXPECT_EQ(fault.reason, test.reason) << test.what;
        EXPECT_EQ(fault.line, test.line) << test.what;
        EXPECT_EQ(fault.lineColumn, test.column) << test.what;
    }
}

TEST(CatalogueLoad, FileOfZerosIsRefusedAtItsFirstByte)
{
    const ScratchFolder folder;
    // 1 << 20 is 1,048,576 zero bytes.
    const std::string path = folder.Write("uistring.xml", Bytes(1 << 20, 0));
    const Fault fault = LoadFault(path);
    EXPECT_EQ(fault.kind, FaultKind::CatalogueNotWellFormed);
    EXPECT_EQ(fault.line, 1u);
    EXPECT_EQ(fault.lineColumn, 1u);
}

// A name for the report and the bytes of a catalogue that must be refused.
struct RefusedCase {
    const char* what;
    Bytes bytes;
};

// Every case must raise the cannot-parse message, whether expat refuses the bytes or the shape
// checks after parsing do. The message alone does not tell these two apart.
TEST(CatalogueLoad, MalformedOrMisshapenCatalogueCannotBeParsed)
{
    const std::string entry = "<message mid=\"1\">x</message>";
    // The cases cover XML that is not well-formed, encoding errors, and well-formed documents
    // whose root or first child the reader does not accept.
    const RefusedCase cases[] = {
        {"empty file", Utf8("")},
        {"unclosed root", Utf8("<messages>" + entry)},
        {"crossed tags", Utf8("<messages><message mid=\"1\"></messages></message>")},
        {"root with another name", Utf8("<root>" + entry + "</root>")},
        {"empty root", Utf8("<messages/>")},
        {"root with blanks only", Utf8("<messages>\n  \n</messages>")},
        {"first child another element", Utf8(Messages("<msg mid=\"1\">x</msg>" + entry))},
        {"first child a comment", Utf8(Messages("<!-- texts -->" + entry))},
        {"first child text", Utf8(Messages("t" + entry))},
        {"first child CDATA", Utf8(Messages("<![CDATA[]]>" + entry))},
        // Not well-formed, though a lenient parser would take them.
        {"duplicate attribute", Utf8(Messages("<message mid=\"1\" mid=\"2\">x</message>"))},
        {"undefined entity", Utf8(Messages("<message mid=\"1\">&nbsp;</message>"))},
        {"bare ampersand", Utf8(Messages("<message mid=\"1\">Tom & Jerry</message>"))},
        {"reference to a forbidden character", Utf8(Messages("<message mid=\"1\">&#1;</message>"))},
        {"upper-case x in a reference", Utf8(Messages("<message mid=\"1\">&#X41;</message>"))},
        {"]]> in text", Utf8(Messages("<message mid=\"1\">a ]]> b</message>"))},
        {"less-than in an attribute", Utf8(Messages("<message mid=\"1<\">x</message>"))},
        {"double hyphen in a comment", Utf8(Messages(entry + "<!-- a -- b -->"))},
        {"comment ending in a hyphen", Utf8(Messages(entry + "<!-- a --->"))},
        {"non-ASCII character that is no name character", Utf8(Messages(entry + "<a\xC3\x97/>"))},
        // XML 1.0 (fifth edition) allows these in names; expat's tables, and so the toolkit, do not.
        {"U+0132 in a name", Utf8(Messages(entry + "<a\xC4\xB2/>"))},
        {"U+FEFF in a name", Utf8(Messages(entry + "<a\xEF\xBB\xBF/>"))},
        {"processing instruction named xml", Utf8(Messages(entry + "<?XML x?>"))},
        {"XML declaration not first", Utf8(" <?xml version=\"1.0\"?>" + Messages(entry))},
        {"XML declaration without version", Utf8("<?xml encoding=\"UTF-8\"?>" + Messages(entry))},
        {"second root element", Utf8(Messages(entry) + "<messages/>")},
        {"text after the root", Utf8(Messages(entry) + "junk")},
        {"control character", Utf8(Messages("<message mid=\"1\">\x01</message>"))},
        {"byte that is not UTF-8", Utf8(Messages("<message mid=\"1\">\xC3</message>"))},
        {"second byte order mark", Utf8("\xEF\xBB\xBF\xEF\xBB\xBF" + Messages(entry))},
        {"document type in lower case", Utf8("<!doctype messages>" + Messages(entry))},
        {"UTF-8 declared as UTF-16", Utf8("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + Messages(entry))},
        {"US-ASCII with a byte above 127", Utf8("<?xml version=\"1.0\" encoding=\"US-ASCII\"?>" +
                                                Messages("<message mid=\"1\">\xC3\xA9</message>"))},
        // The toolkit refuses names in a multi-byte code page: it reads each byte alone.
        {"GBK in a name", Utf8("<?xml version=\"1.0\" encoding=\"GBK\"?>" + Messages(entry + "<\xCC\xFA/>"))},
        {"UTF-16 of odd length", [] {
             // Little-endian UTF-16 with a byte order mark, then one more byte, so the length is
             // odd and the last unit is incomplete.
             Bytes bytes = Utf16(u"<messages><message mid=\"1\"/></messages>", false, true);
             bytes.push_back('\n');
             return bytes;
         }()},
        {"UTF-16 with a lone low surrogate",
         Utf16(u"<messages><message mid=\"1\">\xDC00</message></messages>", false, true)},
    };
    // Each case goes through LoadMessage, which writes it to a fresh file.
    for (const RefusedCase& refused : cases)
        EXPECT_EQ(LoadMessage(refused.bytes), kCannotParse) << refused.what;
}

// One lookup. A text of nullopt means the mid must find nothing.
struct FindCase {
    const char* what;
    std::string xml;
    std::string mid;
    std::optional<std::string> text;
};

// The cases pin exact lookup: no trimming, no case folding, no numeric equality, and the first
// entry wins on a duplicate mid. They also pin what text an entry yields: its first text or CDATA
// child. A blank-only piece of character data that comes before any text is dropped, so a leading
// line end or a referenced space vanishes, while blanks sharing a piece with text stay. Attribute
// values are normalized as XML requires, so a raw tab or line end in a mid becomes a space.
TEST(CatalogueFind, TextOfFirstEntryWithExactlyThatMid)
{
    const FindCase cases[] = {
        {"plain entry", Messages("<message mid=\"7\">Sword</message>"), "7", "Sword"},
        {"unknown mid", Messages("<message mid=\"7\">Sword</message>"), "8", std::nullopt},
        {"blank lines and indentation between entries",
         "<messages>\n\n  <message mid=\"1\">one</message>\n\n  <message mid=\"2\">two</message>\n</messages>\n",
         "2", "two"},
        {"duplicate mid: first wins",
         Messages("<message mid=\"5\">first</message><message mid=\"5\">second</message>"), "5", "first"},
        {"leading zeros are another mid", Messages("<message mid=\"0042\">a</message><message mid=\"42\">b</message>"),
         "42", "b"},
        {"mid compared without trimming", Messages("<message mid=\" 42\">a</message>"), "42", std::nullopt},
        {"mid compared case-sensitively", Messages("<message mid=\"a\">x</message>"), "A", std::nullopt},
        {"entry without mid has the empty mid", Messages("<message mid=\"1\">a</message><message>b</message>"), "",
         "b"},
        {"comment between entries: an entry with the empty mid",
         Messages("<message mid=\"1\">a</message><!-- c --><message>b</message>"), "", ""},
        {"processing instruction named message as first child",
         Messages("<?message x?><message mid=\"1\">a</message>"), "1", "a"},
        {"empty element", Messages("<message mid=\"1\"/>"), "1", ""},
        {"blank content", Messages("<message mid=\"3\">  </message>"), "3", ""},
        {"first text child, not the CDATA after it", Messages("<message mid=\"4\">x<![CDATA[y]]>z</message>"), "4",
         "x"},
        {"text after a child element", Messages("<message mid=\"5\"><b>q</b>t</message>"), "5", "t"},
        {"text after a comment", Messages("<message mid=\"5\"><!--c-->t</message>"), "5", "t"},
        {"CDATA first, blanks kept", Messages("<message mid=\"6\">  <![CDATA[ y ]]>z</message>"), "6", " y "},
        {"empty CDATA first", Messages("<message mid=\"6\"><![CDATA[]]>z</message>"), "6", ""},
        {"line end before the text dropped, blanks on its line kept",
         Messages("<message mid=\"1\">\n  hello\n</message>"), "1", "  hello\n"},
        {"referenced blank before the text dropped", Messages("<message mid=\"1\">&#32;x</message>"), "1", "x"},
        {"blanks inside and after the text kept", Messages("<message mid=\"1\">a  b  </message>"), "1", "a  b  "},
        {"line ends become LF", Messages("<message mid=\"1\">a\r\nb\rc</message>"), "1", "a\nb\nc"},
        {"references decoded", Messages("<message mid=\"1\">&lt;&gt;&amp;&apos;&quot;&#x4E2D;&#25991;</message>"),
         "1", "<>&'\"\xE4\xB8\xAD\xE6\x96\x87"},
        {"references in a mid", Messages("<message mid=\"a&amp;b\">x</message>"), "a&b", "x"},
        {"white space in a mid becomes spaces", Messages("<message mid=\"a\tb\r\nc\">x</message>"), "a b c", "x"},
        {"referenced line end in a mid stays", Messages("<message mid=\"a&#10;b\">x</message>"), "a\nb", "x"},
        {"CDATA keeps ampersands", Messages("<message mid=\"1\"><![CDATA[a&amp;b]]></message>"), "1", "a&amp;b"},
        {"undefined entity skipped under an external document type",
         "<!DOCTYPE messages SYSTEM \"ui.dtd\">" + Messages("<message mid=\"1\">  &e;  x&e;y</message>"), "1",
         "  xy"},
        {"document type with declarations: entities expanded in a mid, passed over in content",
         "<!DOCTYPE messages [<!ENTITY e \"x\">]>" + Messages("<message mid=\"&e;\">a&e;b</message>"), "x", "ab"},
        {"mid by default from the document type",
         "<!DOCTYPE messages [<!ATTLIST message mid CDATA \"9\">]>" + Messages("<message>a</message>"), "9", "a"},
        {"XML declaration, comments and instructions outside the root",
         "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<!-- head -->\n<?pi x?>\n" +
             Messages("<message mid=\"1\">a</message>") + "\n<!-- tail -->\n",
         "1", "a"},
    };
    // Each case loads its own file from a fresh folder and looks up its single mid.
    for (const FindCase& test : cases) {
        const ScratchFolder folder;
        const Catalogue catalogue = Catalogue::Load(folder.Write("uistring.xml", Utf8(test.xml)));
        EXPECT_EQ(Find(catalogue, test.mid), test.text) << test.what;
    }
}

// wx read the file in blocks of 1024 bytes, and expat reported the blanks it had before a
// block boundary as an event of their own, which wx dropped when no text had come yet.
TEST(CatalogueFind, BlanksCutOffByAReadBlockAreDropped)
{
    // blanksAt is the byte offset at which test.text begins in the document; expected is the text
    // the reader must report for it.
    struct BlockCase {
        std::size_t blanksAt;
        std::string text;
        std::string expected;
    };
    // With eight blanks at 1016 all of them lie before the 1024 boundary and are dropped. At 1020
    // four lie before it and are dropped, and the four after it stay with the x.
    const BlockCase cases[] = {
        {1016, "        x", "x"},          // all blanks before the boundary
        {1020, "        x", "    x"},      // the boundary in the blanks
        {1024, "        x", "        x"},  // the blanks start at the boundary
        {1020, "   ]x", "]x"},             // a ']' that ends a block waits for the next
        {1020, "  ]]x", "]]x"},            // and so does a "]]"
        {1020, "  \xE4\xB8\xAD", "\xE4\xB8\xAD"},  // the boundary inside a character cuts before it
    };
    // Every case builds the same two-entry document, changing only where the text starts and what
    // it holds.
    for (const BlockCase& test : cases) {
        const std::string head = "<messages><message mid=\"0\"><!--";
        const std::string tail = "--></message><message mid=\"1\">";
        // The dots fill a comment in entry "0" so that head, dots and tail together come to
        // exactly blanksAt bytes. head is 31 bytes and tail 30, so blanksAt 1020 takes 959 dots.
        const std::string xml = head + std::string(test.blanksAt - head.size() - tail.size(), '.') + tail +
                                test.text + "</message></messages>";
        const ScratchFolder folder;
        const Catalogue catalogue = Catalogue::Load(folder.Write("uistring.xml", Utf8(xml)));
        // Entry "0" only carries the padding comment, so only entry "1" is checked.
        EXPECT_EQ(Find(catalogue, "1"), test.expected) << "blanks at " << test.blanksAt << ": " << test.text;
    }
}

// The entry count is the number of child nodes of the root, of any kind. Blank-only text between
// elements makes no node. A lone reference to a space makes none either, by the same rule that
// drops leading blanks from texts. In the third case the six are the message, the comment, the
// instruction, the CDATA, "t" and the other element.
TEST(CatalogueEntries, EveryChildNodeOfTheRootIsAnEntry)
{
    const struct {
        const char* what;
        std::string xml;
        std::size_t count;
    } cases[] = {
        {"elements only", Messages("<message mid=\"1\"/><message mid=\"2\"/>"), 2},
        {"blanks are no nodes", Messages("\n  <message mid=\"1\"/>\n  <message mid=\"2\"/>\n"), 2},
        {"comment, instruction, CDATA, text and another element count",
         Messages("<message mid=\"1\"/><!--c--><?pi x?><![CDATA[]]>t<other/>"), 6},
        {"a referenced blank alone makes no text node", Messages("<message mid=\"1\"/>&#32;<message/>"), 2},
    };
    // Each case loads from a fresh folder and compares only the entry count.
    for (const auto& test : cases) {
        const ScratchFolder folder;
        EXPECT_EQ(Catalogue::Load(folder.Write("uistring.xml", Utf8(test.xml))).EntryCount(), test.count)
            << test.what;
    }
}

// Each encoding, with or without a byte order mark or declaration, must give the same UTF-8 text
// for mid 1. The UTF-16 forms all come from one u16string, so they carry the same characters.
TEST(CatalogueEncodings, EveryEncodingExpatKnowsGivesTheSameTexts)
{
    // One document in UTF-16 units, written out by Utf16 in either byte order.
    const std::u16string xml = u"<messages>\n<message mid=\"1\">中文 é</message>\n</messages>\n";
    const std::string utf8 = "<messages>\n<message mid=\"1\">\xE4\xB8\xAD\xE6\x96\x87 \xC3\xA9</message>\n</messages>\n";
    const std::string latin1Declaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
    const struct {
        const char* what;
        Bytes bytes;
        std::string expected;
    } cases[] = {
        {"UTF-8", Utf8(utf8), "\xE4\xB8\xAD\xE6\x96\x87 \xC3\xA9"},
        {"UTF-8 with byte order mark", Utf8("\xEF\xBB\xBF" + utf8), "\xE4\xB8\xAD\xE6\x96\x87 \xC3\xA9"},
        {"UTF-16LE with byte order mark", Utf16(xml, false, true), "\xE4\xB8\xAD\xE6\x96\x87 \xC3\xA9"},
        {"UTF-16BE with byte order mark", Utf16(xml, true, true), "\xE4\xB8\xAD\xE6\x96\x87 \xC3\xA9"},
        {"UTF-16LE without byte order mark", Utf16(xml, false, false), "\xE4\xB8\xAD\xE6\x96\x87 \xC3\xA9"},
        {"UTF-16 declared", Utf16(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + xml, true, true),
         "\xE4\xB8\xAD\xE6\x96\x87 \xC3\xA9"},
        {"ISO-8859-1 declared", Utf8(latin1Declaration + Messages("<message mid=\"1\">\xE9</message>")), "\xC3\xA9"},
        // Legacy code pages of Chinese games, converted rather than garbled.
        {"GBK declared", Utf8("<?xml version=\"1.0\" encoding=\"GBK\"?>" + Messages("<message mid=\"1\">\xCC\xFA\xBF\xF3\xCA\xAF</message>")),
         "\xE9\x93\x81\xE7\x9F\xBF\xE7\x9F\xB3"},
        {"Big5 declared", Utf8("<?xml version=\"1.0\" encoding=\"Big5\"?>" + Messages("<message mid=\"1\">\xC5\x4B\xC4\x71\xA5\xDB</message>")),
         "\xE9\x90\xB5\xE7\xA4\xA6\xE7\x9F\xB3"},
        // The toolkit reads a code page the system does not know as Latin-1.
        {"unknown code page declared",
         Utf8("<?xml version=\"1.0\" encoding=\"NO-SUCH-CODE-PAGE\"?>" + Messages("<message mid=\"1\">\xE9</message>")),
         "\xC3\xA9"},
        {"bytes that are not GBK become U+FFFD",
         Utf8("<?xml version=\"1.0\" encoding=\"GBK\"?>" + Messages("<message mid=\"1\">\xCC\xFA\xFF\xBF\xF3</message>")),
         "\xE9\x93\x81\xEF\xBF\xBD\xE7\x9F\xBF"},
        // The declaration overrides the byte order mark.
        {"UTF-8 byte order mark, ISO-8859-1 declared",
         Utf8("\xEF\xBB\xBF" + latin1Declaration + Messages("<message mid=\"1\">\xC3\xA9</message>")),
         "\xC3\x83\xC2\xA9"},
    };
    // Each case is written as raw bytes and loaded from a fresh folder.
    for (const auto& test : cases) {
        const ScratchFolder folder;
        const Catalogue catalogue = Catalogue::Load(folder.Write("uistring.xml", test.bytes));
        EXPECT_EQ(Find(catalogue, "1"), test.expected) << test.what;
    }
}

// FindNumber(v) must give exactly what Find gives for v's plain decimal text. Mids with leading
// zeros, a sign or blanks name no number. A duplicate keeps its first entry. 4294967295 is the
// largest 32-bit value, while 4294967296 lies past it and is only text.
TEST(CatalogueFind, ByNumberAsByItsPlainDecimalText)
{
    const Bytes xml = Utf8(Messages(
        "<message mid=\"0042\">padded</message><message mid=\"42\">plain</message><message mid=\"42\">again</message>"
        "<message mid=\"0\">zero</message><message mid=\"4294967295\">most</message>"
        "<message mid=\"4294967296\">too large</message><message mid=\" 7\">blank</message>"
        "<message mid=\"+8\">sign</message><message mid=\"9 \">trailing</message>"));
    const ScratchFolder folder;
    const Catalogue catalogue = Catalogue::Load(folder.Write("uistring.xml", xml));
    const struct {
        std::uint32_t value;
        std::optional<std::string> text;
    } cases[] = {
        {42, "plain"}, {0, "zero"}, {4294967295u, "most"}, {7, std::nullopt}, {8, std::nullopt},
        {9, std::nullopt}, {43, std::nullopt},
    };
    for (const auto& test : cases) {
        const auto found = catalogue.FindNumber(test.value);
        EXPECT_EQ(found ? std::optional<std::string>(*found) : std::nullopt, test.text) << test.value;
        // Checks that the two lookups agree on hits and on misses alike.
        EXPECT_EQ(found, catalogue.Find(std::to_string(test.value))) << test.value;
    }
}

// The index by value over tens of thousands of mids whose values crowd together, run in
// order or scatter over the whole range, some repeated and some padded with zeros: every value
// finds the first entry that has it, by number as by text, and no other value finds anything.
TEST(CatalogueFind, ByNumberAgreesWithTheFirstEntryOfEachValue)
{
    // With 40,000 entries, the stride shape's largest value, 39,999 × 65,536 = 2,621,374,464,
    // still fits in 32 bits.
    constexpr std::uint32_t kEntries = 40000;
    const struct {
        const char* what;
        // Gives the k-th value. Shapes that do not draw at random ignore the generator.
        std::uint32_t (*valueOf)(std::uint32_t k, Random& random);
    } shapes[] = {
        {"ascending from 0", [](std::uint32_t k, Random&) { return k; }},
        {"a stride of 65,536", [](std::uint32_t k, Random&) { return k << 16; }},
        {"near the largest value", [](std::uint32_t k, Random&) { return 4294967295u - k; }},
        {"random, many repeated", [](std::uint32_t, Random& random) { return random.Between(0, kEntries / 2); }},
        {"random over the whole range", [](std::uint32_t, Random& random) { return random.Between(0, 4294967295u); }},
    };
    for (const auto& shape : shapes) {
        Random random(kEntries);
        std::string xml = "<messages>";
        // For each unpadded value, the content of its first entry. emplace leaves an existing key
        // alone, so a later duplicate never replaces it.
        std::map<std::uint32_t, std::string> first;
        // Values written only in padded form, which must find nothing by number unless an unpadded
        // entry also has them.
        std::vector<std::uint32_t> absent;
        for (std::uint32_t k = 0; k < kEntries; ++k) {
            const std::uint32_t value = shape.valueOf(k, random);
            const std::string content = "e" + std::to_string(k);
            // A padded mid is a text of its own: it names no number.
            const bool padded = random.PerMille(50);
            // A padded mid is a "0" before the digits, so value 42 is written as "042".
            xml += "<message mid=\"" + std::string(padded ? "0" : "") + std::to_string(value) + "\">" + content + "</message>";
            if (padded)
                absent.push_back(value);
            else
                first.emplace(value, content);
        }
        xml += "</messages>";
        // Parsed from memory, so the large document needs no file.
        const Catalogue catalogue =
            Catalogue::Parse(reinterpret_cast<const unsigned char*>(xml.data()), xml.size(), "in memory");
        // Every value must find its first entry's content both by number and by its decimal text.
        for (const auto& [value, content] : first) {
            ASSERT_EQ(catalogue.FindNumber(value), std::optional<std::string_view>(content)) << shape.what << ": " << value;
            ASSERT_EQ(catalogue.Find(std::to_string(value)), std::optional<std::string_view>(content)) << shape.what;
        }
        // 2,000 more values drawn over the whole range are added as probes; most of them match no
        // entry.
        for (std::uint32_t k = 0; k < 2000; ++k)
            absent.push_back(random.Between(0, 4294967295u));
        for (const std::uint32_t value : absent) {
            // A padded or random value may still equal an unpadded one. That value was already
            // checked as present, so it is skipped here.
            if (first.count(value) == 0) {
                ASSERT_EQ(catalogue.FindNumber(value), std::nullopt) << shape.what << ": " << value;
            }
        }
    }
}

// EntryAt walks the entries in document order and keeps duplicates. The comment is an entry with
// an empty mid and empty content. An entry's content is only its first text, so the CDATA after
// "a" is ignored. "\n  z " keeps "  z " because its leading line end is dropped as a blank piece.
TEST(CatalogueEntries, VisitedInDocumentOrderWithDuplicatesAndOtherNodes)
{
    const std::string xml = Messages("<message mid=\"2\">b</message><!--c--><message mid=\"1\">a<![CDATA[x]]></message>"
                                     "<message mid=\"2\">again</message><message>\n  z </message>");
    const ScratchFolder folder;
    const Catalogue catalogue = Catalogue::Load(folder.Write("uistring.xml", Utf8(xml)));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"2", "b"}, {"", ""}, {"1", "a"}, {"2", "again"}, {"", "  z "}};
    // ASSERT stops the test before EntryAt could be asked for an index past the end.
    ASSERT_EQ(catalogue.EntryCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(catalogue.EntryAt(i).mid, expected[i].first) << i;
        EXPECT_EQ(catalogue.EntryAt(i).content, expected[i].second) << i;
    }
}

// Parse reads bytes from memory as Load reads a file, and a refusal names the given label where
// Load would name the path.
TEST(CatalogueParse, BytesInMemoryReadAsTheFile)
{
    const std::string xml = Messages("<message mid=\"1\">one</message>");
    const Catalogue catalogue = Catalogue::Parse(reinterpret_cast<const unsigned char*>(xml.data()), xml.size(), "mem");
    EXPECT_EQ(Find(catalogue, "1"), "one");
    try {
        // The first five bytes are "<mess", an unfinished tag, so Parse must throw.
        Catalogue::Parse(reinterpret_cast<const unsigned char*>(xml.data()), 5, "mem");
        ADD_FAILURE() << "a cut catalogue parsed";
    } catch (const TableError& error) {
        EXPECT_EQ(error.Detail().name, "mem");
    }
}

// Sets the file's modification time, so that only its bytes tell versions apart.
void Touch(const std::string& path, std::filesystem::file_time_type time)
{
    // Changes only the time stamp, leaving the contents as they are.
    std::filesystem::last_write_time(path, time);
}

// The cache must compare bytes, not just size and time stamp. The second write keeps the size
// ("one" and "two" have three letters each) and Touch restores the old time stamp, yet the new
// text must be seen. A catalogue already handed out is shared and is not changed by a later load.
TEST(CatalogueCache, SameBytesReuseTheCatalogueChangedBytesAreRead)
{
    const ScratchFolder folder;
    const std::string path = folder.Write("uistring.xml", Utf8(Messages("<message mid=\"1\">one</message>")));
    const auto time = std::filesystem::last_write_time(path);
    CatalogueCache cache;
    const auto first = cache.Load(path);
    // The same object comes back, so bytes that did not change are not parsed again.
    EXPECT_EQ(cache.Load(path), first);

    // Same size, same time stamp, one byte changed.
    folder.Write("uistring.xml", Utf8(Messages("<message mid=\"1\">two</message>")));
    // With the time stamp restored, only the changed byte tells the two versions apart.
    Touch(path, time);
    const auto changed = cache.Load(path);
    EXPECT_NE(changed, first);
    EXPECT_EQ(Find(*changed, "1"), "two");
    // The first catalogue must still answer with its old text after the cache has moved on to the
    // new one.
    EXPECT_EQ(Find(*first, "1"), "one");  // a catalogue handed out stays as it was

    // Another size, then the first bytes again.
    folder.Write("uistring.xml", Utf8(Messages("<message mid=\"1\">three</message>")));
    // "three" changes the size as well as the bytes.
    EXPECT_EQ(Find(*cache.Load(path), "1"), "three");
    folder.Write("uistring.xml", Utf8(Messages("<message mid=\"1\">one</message>")));
    // Back to the first bytes, the old text must be seen. Whether the earlier object is handed
    // back is not checked.
    EXPECT_EQ(Find(*cache.Load(path), "1"), "one");
}

// The cache refuses exactly what Load refuses, even after a good load of the same path was cached:
// first a same-size edit that breaks well-formedness, then a directory in place of the file.
TEST(CatalogueCache, RefusesWhatLoadRefuses)
{
    const ScratchFolder folder;
    const std::string path = folder.Write("uistring.xml", Utf8(Messages("<message mid=\"1\">one</message>")));
    CatalogueCache cache;
    cache.Load(path);
    // Same size again, but no longer well-formed.
    folder.Write("uistring.xml", Utf8(Messages("<message mid=\"1\">one</messagX>")));
    EXPECT_THROW(cache.Load(path), TableError);
    std::filesystem::remove(path);
    // The file is replaced by a directory of the same name.
    std::filesystem::create_directory(path);
    try {
        cache.Load(path);
        ADD_FAILURE() << "a folder loaded";
    } catch (const TableError& error) {
        // The cache must report the same fault kind Load gives for a directory.
        EXPECT_EQ(error.Detail().kind, FaultKind::CatalogueNotRegularFile);
    }
}

// Two threads load through one cache at the same time, 50 times each, and every load must find the
// text. The loop returns a bool rather than asserting, so the worker's result is checked on the
// test's own thread.
TEST(CatalogueCache, LoadsFromAnotherThread)
{
    const ScratchFolder folder;
    const std::string path = folder.Write("uistring.xml", Utf8(Messages("<message mid=\"1\">one</message>")));
    CatalogueCache cache;
    auto loadMany = [&] {
        for (int i = 0; i < 50; ++i) {
            if (Find(*cache.Load(path), "1") != "one")
                return false;
        }
        return true;
    };
    // std::launch::async runs loadMany on a new thread while this thread runs it too.
    auto worker = std::async(std::launch::async, loadMany);
    EXPECT_TRUE(loadMany());
    // get() waits for the worker and hands back its result.
    EXPECT_TRUE(worker.get());
}

}  // namespace
