// Bytes only: what each case should give is the toolkit's answer.
#include "SeedCatalogues.h"

namespace {

// Wraps the children in a "messages" root with nothing before or after it, so each case built this
// way differs from a plain catalogue only inside the root.
std::string Messages(const std::string& children)
{
    return "<messages>" + children + "</messages>";
}

// Writes each UTF-16 code unit as two bytes in the chosen order, with no check of surrogate
// pairing, so a lone surrogate in `text` reaches the bytes unchanged; for example, unit 0x003C
// gives 0x00 0x3C big-endian and 0x3C 0x00 little-endian.
std::string Utf16(const std::u16string& text, bool bigEndian, bool byteOrderMark)
{
    // Held in a std::string because SeedCatalogue keeps its bytes as one.
    std::string bytes;
    auto put = [&](char16_t unit) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    };
    // The mark goes through the same `put`, so it follows the chosen byte order: 0xFEFF becomes FE
    // FF big-endian and FF FE little-endian.
    if (byteOrderMark)
        put(0xFEFF);
    // Iterates code units, not characters: a character outside the basic plane is already two
    // units in the literal and comes out as four bytes.
    for (const char16_t unit : text)
        put(unit);
    return bytes;
}

// Blanks that start `offset` bytes into the file, after a comment that fills the space.
std::string BlanksAt(std::size_t offset, const std::string& text)
{
    // The head is 31 bytes and the tail 30, so `offset` must be at least 61 for the filler length
    // not to wrap around.
    const std::string head = "<messages><message mid=\"0\"><!--";
    const std::string tail = "--></message><message mid=\"1\">";
    // The filler pads head plus filler plus tail to exactly `offset` bytes, so `text` begins at
    // that byte; for offset 1024 there are 963 dots. Dots cannot form "--", so the comment stays
    // well-formed, and `text` becomes the content of the entry with mid "1".
    return head + std::string(offset - head.size() - tail.size(), '.') + tail + text + "</message></messages>";
}

}  // namespace

// Builds the cases in a fixed order, so a difference report names the same case on every run.
std::vector<SeedCatalogue> SeedCatalogues()
{
    // One well-formed entry shared by many cases, so that the fault under test sits beside a valid
    // first child rather than replacing it.
    const std::string entry = "<message mid=\"1\">x</message>";
    // Shared by the two cases that declare this encoding.
    const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
    std::vector<SeedCatalogue> seeds = {
        {"empty file", ""},
        {"unclosed root", "<messages>" + entry},
        {"crossed tags", "<messages><message mid=\"1\"></messages></message>"},
        {"root with another name", "<root>" + entry + "</root>"},
        {"empty root", "<messages/>"},
        {"root with blanks only", "<messages>\n  \n</messages>"},
        {"first child another element", Messages("<msg mid=\"1\">x</msg>" + entry)},
        {"first child a comment", Messages("<!-- texts -->" + entry)},
        {"first child text", Messages("t" + entry)},
        {"first child CDATA", Messages("<![CDATA[]]>" + entry)},
        {"duplicate attribute", Messages("<message mid=\"1\" mid=\"2\">x</message>")},
        {"undefined entity", Messages("<message mid=\"1\">&nbsp;</message>")},
        {"bare ampersand", Messages("<message mid=\"1\">Tom & Jerry</message>")},
        {"reference to a forbidden character", Messages("<message mid=\"1\">&#1;</message>")},
        {"upper-case x in a reference", Messages("<message mid=\"1\">&#X41;</message>")},
        {"]]> in text", Messages("<message mid=\"1\">a ]]> b</message>")},
        {"less-than in an attribute", Messages("<message mid=\"1<\">x</message>")},
        {"double hyphen in a comment", Messages(entry + "<!-- a -- b -->")},
        {"comment ending in a hyphen", Messages(entry + "<!-- a --->")},
        {"no name character", Messages(entry + "<a\xC3\x97/>")},
        {"U+0132 in a name", Messages(entry + "<a\xC4\xB2/>")},
        {"U+0132 starting a name", Messages(entry + "<\xC4\xB2/>")},
        {"U+FEFF in a name", Messages(entry + "<a\xEF\xBB\xBF/>")},
        {"U+FEFF in an attribute name", Messages("<message mid=\"1\" a\xEF\xBB\xBF=\"\"/>")},
        {"astral character in a name", Messages(entry + "<a\xF0\x90\x80\x80/>")},
        {"processing instruction named xml", Messages(entry + "<?XML x?>")},
        {"XML declaration not first", " <?xml version=\"1.0\"?>" + Messages(entry)},
        {"XML declaration without version", "<?xml encoding=\"UTF-8\"?>" + Messages(entry)},
        {"second root element", Messages(entry) + "<messages/>"},
        {"text after the root", Messages(entry) + "junk"},
        {"control character", Messages("<message mid=\"1\">\x01</message>")},
        {"byte that is not UTF-8", Messages("<message mid=\"1\">\xC3</message>")},
        {"second byte order mark", "\xEF\xBB\xBF\xEF\xBB\xBF" + Messages(entry)},
        {"document type in lower case", "<!doctype messages>" + Messages(entry)},
        {"document type with declarations", "<!DOCTYPE messages [<!ENTITY e \"x\">]>" + Messages(entry)},
        {"internal entity in content and mid",
         "<!DOCTYPE messages [<!ENTITY e \"x\">]>" + Messages("<message mid=\"&e;\">a&e;b</message>")},
        {"default mid from the document type",
         "<!DOCTYPE messages [<!ATTLIST message mid CDATA \"9\">]>" + Messages("<message>a</message>")},
        {"UTF-8 declared as UTF-16", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + Messages(entry)},
        {"US-ASCII with a byte above 127",
         "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>" + Messages("<message mid=\"1\">\xC3\xA9</message>")},
        {"encoding nothing here knows", "<?xml version=\"1.0\" encoding=\"NO-SUCH-CODE-PAGE\"?>" +
                                            Messages("<message mid=\"1\">\xE9</message>")},
        {"bytes that are not GBK",
         "<?xml version=\"1.0\" encoding=\"GBK\"?>" + Messages("<message mid=\"1\">\xFF\xFF</message>")},
        {"GBK in a name", "<?xml version=\"1.0\" encoding=\"GBK\"?>" + Messages("<message mid=\"1\"/><\xCC\xFA/>")},
        {"UTF-16 of odd length", Utf16(u"<messages><message mid=\"1\"/></messages>", false, true) + "\n"},
        {"UTF-16 with a lone low surrogate",
         Utf16(u"<messages><message mid=\"1\">\xDC00</message></messages>", false, true)},
        {"plain entries", "<messages>\n\n  <message mid=\"1\">one</message>\n\n  <message mid=\"2\">two</message>\n</messages>\n"},
        {"duplicate mid", Messages("<message mid=\"5\">first</message><message mid=\"5\">second</message>")},
        {"leading zeros", Messages("<message mid=\"0042\">a</message><message mid=\"42\">b</message>")},
        {"entry without mid", Messages("<message mid=\"1\">a</message><message>b</message>")},
        {"comment between entries", Messages("<message mid=\"1\">a</message><!-- c --><message>b</message>")},
        {"instruction named message first", Messages("<?message x?><message mid=\"1\">a</message>")},
        {"text after a child element", Messages("<message mid=\"5\"><b>q</b>t</message>")},
        {"CDATA first, blanks kept", Messages("<message mid=\"6\">  <![CDATA[ y ]]>z</message>")},
        {"line end before the text", Messages("<message mid=\"1\">\n  hello\n</message>")},
        {"referenced blank before the text", Messages("<message mid=\"1\">&#32;x</message>")},
        {"line ends", Messages("<message mid=\"1\">a\r\nb\rc</message>")},
        {"white space in a mid", Messages("<message mid=\"a\tb\r\nc\">x</message>")},
        {"undefined entity under an external document type",
         "<!DOCTYPE messages SYSTEM \"ui.dtd\">" + Messages("<message mid=\"1\">  &e;  x&e;y</message>")},
        {"UTF-16LE", Utf16(u"<messages>\n<message mid=\"1\">中文 é</message>\n</messages>\n", false, true)},
        {"UTF-16BE without mark", Utf16(u"<messages>\n<message mid=\"1\">中文 é</message>\n</messages>\n", true, false)},
        {"ISO-8859-1", latin1 + Messages("<message mid=\"1\">\xE9</message>")},
        {"UTF-8 mark, ISO-8859-1 declared", "\xEF\xBB\xBF" + latin1 + Messages("<message mid=\"1\">\xC3\xA9</message>")},
        {"GBK", "<?xml version=\"1.0\" encoding=\"GBK\"?>" + Messages("<message mid=\"1\">\xCC\xFA\xBF\xF3\xCA\xAF</message>")},
    };
    // Each text starts with blanks and is placed on either side of 1024-byte boundaries. At offset
    // 1020, the eight blanks of the first text cover bytes 1020 to 1027, so a boundary falls among
    // them. The last text's three-byte character covers bytes 1022 to 1024 and so straddles the
    // boundary. The four texts for one offset share the same name.
    for (const std::size_t offset : {1016, 1020, 1024, 2044, 2048})
        for (const char* text : {"        x", "   ]x", "  ]]x", "  \xE4\xB8\xAD"})
            seeds.push_back({"blanks at " + std::to_string(offset), BlanksAt(offset, text)});
    // Seed cases first, then the twenty blank-placement cases, 5 offsets times 4 texts.
    return seeds;
}
