// Documents are built as code points, then encoded. Characters a legacy code page lacks are
// swapped for ones it has, so that most of those catalogues are read rather than refused.
#include "CatalogueGenerator.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "Random.h"

namespace {

// ------------------------------------------------------------------ encodings

enum class Form { Utf8, Utf16Le, Utf16Be, Latin1, Ascii, Legacy };

// One row of the table PickEncoding draws from. The form decides how Encode turns code points into
// bytes, while declared is only what the prolog claims, so the two need not agree, as in the rows
// marked declared wrongly. iconvName is used by the Legacy form alone; byteOrderMark is honoured
// by the UTF-8, UTF-16 and Legacy forms and ignored by Latin-1 and ASCII.
struct Encoding {
    Form form;
    const char* declared;  // the name in the XML declaration; null for none
    const char* iconvName; // how a legacy code page is written
    bool byteOrderMark;
};

// Characters a legacy code page has, to stand in for those it lacks.
std::u32string SamplesOf(const char* iconvName)
{
    // A null name falls through to the last branch. Every branch returns a non-empty string, so
    // LegacyWriter::Append can take a sample index modulo its size without dividing by zero.
    const std::string name = iconvName ? iconvName : "";
    if (name == "GBK" || name == "GB18030" || name == "Big5" || name == "utf8")
        return U"中文铁矿石采场潮汐终章";
    if (name == "Shift_JIS" || name == "ISO-2022-JP")
        return U"日本語かなカナ";
    if (name == "EUC-KR")
        return U"한국어";
    if (name == "KOI8-R" || name == "ISO-8859-5")
        return U"Русский";
    if (name == "windows-1252")
        return U"€ŠšžéÀ";
    if (name == "CP437")
        return U"░▒▓éÇ";
    return U"abc";
}

// Picks one to four bytes by the code point's range; U+4E2D, for example, becomes E4 B8 AD.
void AppendUtf8(char32_t c, Bytes& out)
{
    if (c < 0x80) {
        out.push_back(static_cast<unsigned char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<unsigned char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<unsigned char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<unsigned char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<unsigned char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<unsigned char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<unsigned char>(0x80 | (c & 0x3F)));
    }
}

// Code points from U+10000 up become a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose top
// ten bits give D83D and whose low ten give DE00.
void AppendUtf16(char32_t c, bool bigEndian, Bytes& out)
{
    // Writes one 16-bit unit as two bytes, the high byte first only for big-endian.
    auto unit = [&](std::uint32_t u) {
        const auto high = static_cast<unsigned char>(u >> 8);
        const auto low = static_cast<unsigned char>(u & 0xFF);
        out.push_back(bigEndian ? high : low);
        out.push_back(bigEndian ? low : high);
    };
    if (c < 0x10000) {
        unit(c);
        return;
    }
    unit(0xD800 + ((c - 0x10000) >> 10));
    unit(0xDC00 + ((c - 0x10000) & 0x3FF));
}

// Writes code points in a legacy code page; one it lacks becomes one of its samples.
class LegacyWriter {
public:
    // iconv_open converts to the named code page from UTF-8 and returns (iconv_t)-1 when it
    // cannot. Every member tests for that value, and with such a converter Append and Finish write
    // nothing.
    explicit LegacyWriter(const char* name) : m_converter(iconv_open(name, "UTF-8")), m_samples(SamplesOf(name)) {}
    ~LegacyWriter()
    {
        if (m_converter != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_converter);
    }
    // The destructor closes the converter, so a copy would close it a second time.
    LegacyWriter(const LegacyWriter&) = delete;
    LegacyWriter& operator=(const LegacyWriter&) = delete;

    void Append(char32_t c, Bytes& out)
    {
        if (m_converter == reinterpret_cast<iconv_t>(-1) || TryAppend(c, out))
            return;
        if (!TryAppend(m_samples[c % m_samples.size()], out))
            out.push_back('?');
    }
    // Calling iconv with no input writes any bytes that return a stateful encoding to its initial
    // shift state; they have to follow the last character, or the text would end in a shifted
    // mode.
    void Finish(Bytes& out)
    {
        if (m_converter == reinterpret_cast<iconv_t>(-1))
            return;
        char buffer[16];
        char* at = buffer;
        std::size_t left = sizeof buffer;
        iconv(m_converter, nullptr, nullptr, &at, &left);
        out.insert(out.end(), buffer, at);
    }

private:
    // Converts a single character through its UTF-8 form. When iconv fails, the converted bytes
    // are dropped and nothing is appended, leaving the caller free to try a sample instead.
    bool TryAppend(char32_t c, Bytes& out)
    {
        Bytes utf8;
        AppendUtf8(c, utf8);
        char* in = reinterpret_cast<char*>(utf8.data());
        std::size_t inLeft = utf8.size();
        char buffer[32];
        char* at = buffer;
        std::size_t left = sizeof buffer;
        if (iconv(m_converter, &in, &inLeft, &at, &left) == static_cast<std::size_t>(-1))
            return false;
        out.insert(out.end(), buffer, at);
        return true;
    }

    iconv_t m_converter;
    std::u32string m_samples;
};

// Produces the bytes of a whole text. A fresh LegacyWriter is made on each call, so every call
// starts in the initial shift state; PlaceAtBoundary depends on this when it measures prefixes by
// encoding them on their own.
Bytes Encode(const std::u32string& text, const Encoding& encoding)
{
    Bytes out;
    switch (encoding.form) {
    case Form::Utf8:
        // The UTF-8 mark is the three bytes EF BB BF; the Legacy case below writes the same three
        // bytes ahead of its code-page bytes.
        if (encoding.byteOrderMark)
            out = {0xEF, 0xBB, 0xBF};
        for (const char32_t c : text)
            AppendUtf8(c, out);
        break;
    case Form::Utf16Le:
    case Form::Utf16Be: {
        const bool bigEndian = encoding.form == Form::Utf16Be;
        if (encoding.byteOrderMark)
            AppendUtf16(0xFEFF, bigEndian, out);
        for (const char32_t c : text)
            AppendUtf16(c, bigEndian, out);
        break;
    }
    case Form::Latin1:
    case Form::Ascii: {
        // A code point above the form's range is replaced by a letter chosen by its value modulo
        // 26: U+4E2D (20013) leaves 19, so it is written as 't'.
        const char32_t most = encoding.form == Form::Latin1 ? 0xFF : 0x7F;
        for (const char32_t c : text)
            out.push_back(static_cast<unsigned char>(c <= most ? c : 'a' + c % 26));
        break;
    }
    case Form::Legacy: {
        if (encoding.byteOrderMark)
            out = {0xEF, 0xBB, 0xBF};
        LegacyWriter writer(encoding.iconvName);
        for (const char32_t c : text)
            writer.Append(c, out);
        writer.Finish(out);
        break;
    }
    }
    return out;
}

// Returns one row of the table through Random::Pick. Some rows appear twice, such as undeclared
// UTF-8 without a mark, and the array's declared size has to equal the number of rows.
Encoding PickEncoding(Random& random)
{
    static const std::array<Encoding, 34> kEncodings = {{
        {Form::Utf8, nullptr, nullptr, false},
        {Form::Utf8, nullptr, nullptr, true},
        {Form::Utf8, "UTF-8", nullptr, false},
        {Form::Utf8, "utf-8", nullptr, true},
        {Form::Utf8, "UTF-8", nullptr, false},
        {Form::Utf8, nullptr, nullptr, false},
        {Form::Utf8, "UTF-16", nullptr, false},      // declared wrongly
        {Form::Utf8, "ISO-8859-1", nullptr, true},   // the declaration wins over the mark
        {Form::Utf8, "US-ASCII", nullptr, false},
        {Form::Utf16Le, nullptr, nullptr, true},
        {Form::Utf16Le, nullptr, nullptr, false},
        {Form::Utf16Le, "UTF-16", nullptr, true},
        {Form::Utf16Be, nullptr, nullptr, true},
        {Form::Utf16Be, nullptr, nullptr, false},
        {Form::Utf16Be, "UTF-16", nullptr, true},
        {Form::Utf16Be, "UTF-16LE", nullptr, true},  // declared wrongly
        {Form::Utf16Le, "UTF-8", nullptr, true},     // declared wrongly
        {Form::Latin1, "ISO-8859-1", nullptr, false},
        {Form::Latin1, "iso-8859-1", nullptr, false},
        {Form::Latin1, "NO-SUCH-CODE-PAGE", nullptr, false},  // the toolkit reads it as Latin-1
        {Form::Latin1, "UTF-8", nullptr, false},     // Latin-1 bytes declared UTF-8
        {Form::Ascii, "US-ASCII", nullptr, false},
        {Form::Legacy, "GBK", "GBK", false},
        {Form::Legacy, "GB18030", "GB18030", false},
        {Form::Legacy, "Big5", "Big5", false},
        {Form::Legacy, "windows-1252", "windows-1252", false},
        {Form::Legacy, "KOI8-R", "KOI8-R", false},
        {Form::Legacy, "Shift_JIS", "Shift_JIS", false},
        {Form::Legacy, "EUC-KR", "EUC-KR", true},
        {Form::Legacy, "ISO-8859-5", "ISO-8859-5", false},
        {Form::Legacy, "latin1", "ISO-8859-1", false},
        {Form::Legacy, "utf8", "UTF-8", false},
        {Form::Legacy, "CP437", "CP437", false},
        {Form::Legacy, "IBM037", "IBM037", false},  // not ASCII-compatible: refused
    }};
    return random.Pick(kEncodings);
}

// Builds the label a test reports. The KOI8-R row gives "legacy KOI8-R declared KOI8-R", and the
// second row gives "UTF-8 undeclared with BOM". kForms is indexed by Form's value, so the two have
// to stay in the same order.
std::string Describe(const Encoding& encoding)
{
    static const char* const kForms[] = {"UTF-8", "UTF-16LE", "UTF-16BE", "Latin-1", "ASCII", "legacy"};
    std::string text = kForms[static_cast<int>(encoding.form)];
    if (encoding.iconvName)
        text += std::string(" ") + encoding.iconvName;
    text += encoding.declared ? std::string(" declared ") + encoding.declared : std::string(" undeclared");
    return text + (encoding.byteOrderMark ? " with BOM" : "");
}

// ------------------------------------------------------------------ documents

// Name characters of every class: ASCII, Latin-1 letters, the middle dot, combining marks,
// characters XML 1.0 (fifth edition) allows but expat's tables do not (U+0132...), the byte
// order mark, CJK, Hangul, an astral character, and any character of the BMP.
const std::array<char32_t, 40> kNameCharacters = {
    U'a', U'b', U'm', U'x', U'Z', U'_', U':', U'-', U'.', U'0', U'7',
    0xB7, 0xC0, 0xE9, 0xF7, 0xAA, 0xB5, 0x132, 0x133, 0x149, 0x17F, 0x1C5, 0x2BB, 0x300, 0x387,
    0x0E2F, 0x0E46, 0x2070, 0x200C, 0x203F, 0x3005, 0x3007, 0x3021, 0x4E2D, 0xAC00, 0xF900, 0xFDF0,
    0xFEFF, 0x10000, 0x2FF,
};

// Pieces of character data. Several are entity or character references rather than the characters
// themselves, so a reader has to expand them before texts are compared.
const std::array<const char32_t*, 22> kTextPieces = {
    U"Sword", U"采石场", U"é", U"a b", U"&lt;", U"&gt;", U"&amp;", U"&apos;", U"&quot;", U"&#32;",
    U"&#x4E2D;", U"&#10;", U"&#13;", U"&#9;", U"]", U"]]", U"😀", U"\uFEFF", U"\u0085", U"\u2028",
    U"x\ty", U"&#x1F600;",
};

// What makes a document not well-formed, or well-formed only under some document types; used
// sparingly.
const std::array<const char32_t*, 14> kBreakers = {
    U"<", U"&", U"]]>", U"&#1;", U"&#X41;", U"\x01", U"\uFFFE", U"&#0;", U"--", U"</", U"&#xD800;", U"\"",
    U"&undefined;", U"&ext;",
};

// Whitespace runs, in every line-end form a reader has to normalise.
const std::array<const char32_t*, 8> kBlanks = {U" ", U"  ", U"\t", U"\n", U"\r\n", U"\r", U"    \n  ", U" \t \t "};

// Builds one document as code points in m_text, recording where runs of text or blanks begin. It
// draws from the Random it is given, which GenerateCatalogue shares, so every draw made here
// shifts the draws that follow it. Call Write once, then read Spots.
class DocumentWriter {
public:
    // A clean writer uses only common names and makes no mistakes of its own, so that long
    // documents, too, are read and their texts compared.
    DocumentWriter(Random& random, bool clean) : m_random(random), m_clean(clean) {}

    // The root is followed by any number of comments, instructions or blank runs, each further one
    // added with a chance of 30%.
    std::u32string Write(const Encoding& encoding)
    {
        Prolog(encoding);
        Root();
        while (m_random.Percent(30))
            Misc();
        return m_text;
    }

    // Where a run of blanks or text starts in content: the places to put at a block boundary.
    const std::vector<std::size_t>& Spots() const { return m_spots; }

private:
    void Put(const std::u32string& text) { m_text += text; }
    void Put(const char32_t* text) { m_text += text; }
    void Put(char32_t c) { m_text += c; }

    // The spot is recorded before the blanks are written, so it points to their first code point.
    void Blanks()
    {
        m_spots.push_back(m_text.size());
        Put(m_random.Pick(kBlanks));
    }

    // Clean writers always take a common name; others do so 88% of the time. Otherwise they build
    // one to four characters from kNameCharacters, or from 0xA0 onward by Below, and such names
    // may not be valid XML names.
    std::u32string Name()
    {
        if (m_clean || m_random.Percent(88)) {
            static const std::array<const char32_t*, 8> kCommon = {U"message", U"b", U"i", U"msg", U"x:y", U"_n", U"n-1.2", U"text"};
            return m_random.Pick(kCommon);
        }
        std::u32string name;
        const std::size_t length = 1 + m_random.Below(4);
        for (std::size_t i = 0; i < length; ++i) {
            if (m_random.Percent(15))
                name += static_cast<char32_t>(0xA0 + m_random.Below(0xD7FF - 0xA0));  // any BMP character
            else
                name += m_random.Pick(kNameCharacters);
        }
        return name;
    }

    // mayBreak is false for text placed straight under the root. Breakers appear only in writers
    // that are not clean, at 1% per piece; entity references appear only once a document type has
    // declared some.
    void Text(bool mayBreak)
    {
        m_spots.push_back(m_text.size());
        const std::size_t pieces = 1 + m_random.Below(4);
        for (std::size_t i = 0; i < pieces; ++i) {
            if (mayBreak && !m_clean && m_random.Percent(1))
                Put(m_random.Pick(kBreakers));
            else if (!m_entities.empty() && m_random.Percent(15))
                Put(U"&" + m_entities[m_random.Below(m_entities.size())] + U";");
            else if (m_random.Percent(25))
                Put(m_random.Pick(kBlanks));
            else
                Put(m_random.Pick(kTextPieces));
        }
    }

    // None of the values passed here contains a quote character, so either kind of quote encloses
    // them.
    void Quoted(const std::u32string& value)
    {
        const char32_t quote = m_random.Percent(80) ? U'"' : U'\'';
        Put(quote);
        Put(value);
        Put(quote);
    }

    // About 40% of values are "10" to "19". The rest cover an empty value, leading zeros, a
    // leading space, a negative number, values on both sides of the 32-bit limit, references, and,
    // for writers that are not clean, a '<', which XML forbids in an attribute value.
    std::u32string MidValue()
    {
        static const std::array<const char32_t*, 16> kMids = {
            U"0", U"7", U"42", U"0042", U"", U" 42", U"4294967295", U"4294967296", U"a&amp;b",
            U"a&#10;b", U"a\tb\r\nc", U"&amp;&#x4E2D;", U"1&#32;", U"99", U"-1", U"采",
        };
        if (m_random.Percent(40))
            return std::u32string(U"1") + static_cast<char32_t>(U'0' + m_random.Below(10));
        if (!m_entities.empty() && m_random.Percent(10))
            return U"&" + m_entities[m_random.Below(m_entities.size())] + U";";
        if (!m_clean && m_random.Percent(3))
            return U"1<2";
        return m_random.Pick(kMids);
    }

    // The extra '-' puts "--" just before the closing "-->", which XML does not allow inside a
    // comment.
    void Comment()
    {
        Put(U"<!--");
        if (m_random.Percent(70))
            Put(m_random.Percent(50) ? U" c " : U"注释");
        if (!m_clean && m_random.Percent(2))
            Put(U"-");
        Put(U"-->");
    }

    // A processing instruction named "xml" anywhere but at the start is not well-formed; only
    // writers that are not clean produce one.
    void Instruction()
    {
        Put(U"<?");
        Put(!m_clean && m_random.Percent(3) ? std::u32string(U"xml") : Name());
        if (m_random.Percent(60))
            Put(U" data ?x");
        Put(U"?>");
    }

    // "<b>" inside CDATA is character data, not markup.
    void Cdata()
    {
        static const std::array<const char32_t*, 6> kInside = {U"", U" y ", U"a&amp;b", U"]]", U"<b>", U"中\r\n"};
        Put(U"<![CDATA[");
        Put(m_random.Pick(kInside));
        Put(U"]]>");
    }

    void Misc()
    {
        const std::size_t kind = m_random.Below(3);
        if (kind == 0)
            Comment();
        else if (kind == 1)
            Instruction();
        else
            Put(m_random.Pick(kBlanks));
    }

    // When the encoding names itself, the declaration is always written, so the name reaches the
    // reader. Its ASCII characters are copied one by one. The document type, if any, comes before
    // the root, as XML requires.
    void Prolog(const Encoding& encoding)
    {
        if (encoding.declared || m_random.Percent(30)) {
            Put(U"<?xml version=\"1.0\"");
            if (encoding.declared) {
                Put(U" encoding=\"");
                for (const char* c = encoding.declared; *c; ++c)
                    Put(static_cast<char32_t>(*c));
                Put(U"\"");
            }
            if (m_random.Percent(20))
                Put(m_random.Percent(50) ? U" standalone=\"yes\"" : U" standalone=\"no\"");
            Put(U"?>");
        }
        while (m_random.Percent(30))
            Misc();
        if (m_random.Percent(25)) {
            DocumentType();
            while (m_random.Percent(30))
                Misc();
        }
    }

    // Each with the general entities it declares, which the text then refers to.
    void DocumentType()
    {
        // m_entities is replaced by the chosen row's list, and Text and MidValue then refer to
        // those names. Some of them are not internal general entities: "undeclared" sits in an
        // unread external subset, "ext" is external, and "p" is a parameter entity. References to
        // them test how the reader handles each case.
        struct Type {
            const char32_t* text;
            std::vector<std::u32string> entities;
        };
        static const std::array<Type, 10> kTypes = {{
            {U"<!DOCTYPE messages>", {}},
            {U"<!DOCTYPE messages SYSTEM \"ui.dtd\">", {U"undeclared"}},
            {U"<!DOCTYPE messages PUBLIC \"-//Q//UI//EN\" \"ui.dtd\">", {}},
            {U"<!DOCTYPE messages [<!ENTITY e \"ent\"><!ENTITY sp \" \">]>", {U"e", U"sp"}},
            {U"<!DOCTYPE messages [\n<!ENTITY e \"&#60;b&#62;x&#60;/b&#62;\">\n<!ATTLIST message mid CDATA \"99\">\n]>", {U"e"}},
            {U"<!DOCTYPE messages [<!ATTLIST message mid ID #IMPLIED><!-- c --><?pi x?>]>", {}},
            {U"<!DOCTYPE messages [<!ENTITY ext SYSTEM \"ext.xml\"><!ELEMENT messages ANY>]>", {U"ext"}},
            {U"<!DOCTYPE messages SYSTEM \"ui.dtd\" [<!ENTITY % p \"x\"><!ATTLIST message mid NMTOKEN \"1\">]>", {U"p"}},
            {U"<!DOCTYPE messages [<!ENTITY e \"a&e2;\"><!ENTITY e2 \"b\">]>", {U"e", U"e2"}},
            {U"<!DOCTYPE messages [<!ENTITY e \"&#38;#32;\"><!ATTLIST message mid CDATA #FIXED \"7\">]>", {U"e"}},
        }};
        const Type& type = m_random.Pick(kTypes);
        Put(type.text);
        m_entities = type.entities;
    }

    // The mid attribute goes only on entries, 85% of the time. A second attribute with a name from
    // Name appears 15% of the time.
    void Attributes(bool message)
    {
        if (message && m_random.Percent(85)) {
            Put(U" mid=");
            Quoted(MidValue());
        }
        if (m_random.Percent(15)) {
            Put(m_random.Percent(50) ? U"\n\t" : U" ");
            Put(Name());
            Put(U"=");
            Quoted(m_random.Percent(70) ? U"v" : U"&lt;&#9;");
        }
    }

    // Writes zero to four parts. Nesting stops at depth 4, where the kind that would add an
    // element adds nothing.
    void Content(int depth)
    {
        const std::size_t parts = m_random.Below(5);
        for (std::size_t i = 0; i < parts; ++i) {
            const std::size_t kind = m_random.Below(10);
            if (kind < 4)
                Text(true);
            else if (kind < 6)
                Blanks();
            else if (kind == 6)
                Cdata();
            else if (kind == 7)
                Comment();
            else if (kind == 8)
                Instruction();
            else if (depth < 4)
                Element(depth + 1, false);
        }
    }

    // 15% of elements are empty tags. In writers that are not clean, 1% of end tags take a fresh
    // name, which usually does not match the start tag.
    void Element(int depth, bool message)
    {
        const std::u32string name = message ? U"message" : Name();
        Put(U"<");
        Put(name);
        Attributes(message);
        if (m_random.Percent(15)) {
            Put(U"/>");
            return;
        }
        Put(U">");
        Content(depth);
        Put(U"</");
        Put(!m_clean && m_random.Percent(1) ? Name() : name);
        Put(U">");
    }

    // 92% of roots are named "messages", and 5% are empty, with no children.
    void Root()
    {
        const bool catalogue = m_random.Percent(92);
        const std::u32string name = catalogue ? U"messages" : Name();
        Put(U"<");
        Put(name);
        if (m_random.Percent(5)) {
            Put(U"/>");
            return;
        }
        Put(U">");
        // Mostly small; some long enough to cross several read blocks.
        const std::size_t children = m_random.Percent(20) ? 20 + m_random.Below(200) : m_random.Below(12);
        for (std::size_t i = 0; i < children; ++i) {
            // The first child is mostly an entry, as in a catalogue.
            const std::size_t kind = i == 0 && m_random.Percent(90) ? 0 : m_random.Below(20);
            // Kinds 0 to 12 make an entry, so most children are entries.
            if (kind < 13)
                Element(1, true);
            else if (kind < 15)
                Blanks();
            else if (kind == 15)
                Element(1, false);
            else if (kind == 16)
                Comment();
            else if (kind == 17)
                Instruction();
            else if (kind == 18)
                Cdata();
            else
                Text(false);
        }
        Put(U"</");
        Put(!m_clean && m_random.Percent(1) ? Name() : name);
        Put(U">");
    }

    // Held by reference, so the Random has to outlive the writer.
    Random& m_random;
    bool m_clean;
    std::u32string m_text;
    // Offsets into m_text counted in code points, not bytes; PlaceAtBoundary converts them by
    // encoding the prefix.
    std::vector<std::size_t> m_spots;
    std::vector<std::u32string> m_entities;  // general entities the document type declares
};

// A comment put before a spot of blanks or text so that the spot lies a few bytes before a
// 1024-byte boundary of the encoded file, or on it.
std::u32string PlaceAtBoundary(const std::u32string& text, std::size_t spot, const Encoding& encoding, Random& random)
{
    // Byte length of everything before the spot, in the chosen encoding.
    const std::size_t prefix = Encode(text.substr(0, spot), encoding).size();
    // Bytes per '.', found by encoding two dots and halving. It is zero when a Legacy writer's
    // converter failed to open, and then nothing can be placed.
    const std::size_t unit = Encode(U"..", encoding).size() / 2;
    if (unit == 0)
        return text;
    // The next multiple of 1024 strictly after the prefix, so between 1 and 1024 bytes away.
    const std::size_t boundary = (prefix / 1024 + 1) * 1024;
    // The gap left before the boundary: zero to three dots' worth of bytes.
    const std::size_t before = unit * random.Below(4);
    const std::size_t comment = Encode(U"<!---->", encoding).size();
    // If the shortest comment and the gap cannot fit before the boundary, the text is returned
    // unchanged.
    if (boundary < prefix + comment + before)
        return text;
    // Worked example in UTF-8 without a mark: prefix 1500, gap 2, empty comment 7 bytes, so dots =
    // (2048 - 2 - 1500 - 7) / 1 = 539. The inserted comment then ends at byte 2046, two bytes
    // before the boundary, where the spot now starts.
    const std::size_t dots = (boundary - before - prefix - comment) / unit;
    return text.substr(0, spot) + U"<!--" + std::u32string(dots, U'.') + U"-->" + text.substr(spot);
}

}  // namespace

// Every choice comes from one Random built from the seed, drawn in a fixed order: the encoding,
// whether the writer is clean (40%), the document, and then, 60% of the time, a spot moved to a
// block boundary.
GeneratedCatalogue GenerateCatalogue(std::uint64_t seed)
{
    Random random(seed);
    const Encoding encoding = PickEncoding(random);
    DocumentWriter writer(random, random.Percent(40));
    std::u32string text = writer.Write(encoding);
    GeneratedCatalogue generated;
    generated.description = Describe(encoding);
    if (!writer.Spots().empty() && random.Percent(60)) {
        const std::size_t spot = writer.Spots()[random.Below(writer.Spots().size())];
        text = PlaceAtBoundary(text, spot, encoding, random);
        generated.description += ", a spot at a block boundary";
    }
    // Encoding happens last, after any comment has been inserted, so the bytes match the
    // description.
    generated.bytes = Encode(text, encoding);
    return generated;
}

// Applies one to three byte-level changes to a copy and adds each to the description. The loop
// ends early if a cut has emptied the bytes, because Below on a size of zero would have no
// position to give.
GeneratedCatalogue Mutate(const GeneratedCatalogue& original, std::uint64_t seed)
{
    Random random(seed);
    GeneratedCatalogue mutant = original;
    Bytes& bytes = mutant.bytes;
    const std::size_t changes = 1 + random.Below(3);
    static const std::array<unsigned char, 12> kInteresting = {'<', '>', '&', ']', '\0', 0xFF, 0xC3, 0xE4, ' ', '\n', '"', '-'};
    for (std::size_t i = 0; i < changes && !bytes.empty(); ++i) {
        const std::size_t at = random.Below(bytes.size());
        switch (random.Below(5)) {
        case 0:
            // Cutting at position 0 leaves no bytes and ends the loop.
            bytes.resize(at);
            mutant.description += ", cut at " + std::to_string(at);
            break;
        case 1:
            // Flips one bit at the chosen position.
            bytes[at] ^= static_cast<unsigned char>(1u << random.Below(8));
            mutant.description += ", bit flipped at " + std::to_string(at);
            break;
        case 2:
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), random.Pick(kInteresting));
            mutant.description += ", byte inserted at " + std::to_string(at);
            break;
        case 3: {
            // Removes up to eight bytes, but never past the end: from position 8 of 10 bytes at
            // most 2 go.
            const std::size_t count = std::min<std::size_t>(1 + random.Below(8), bytes.size() - at);
            bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + count));
            mutant.description += ", bytes removed at " + std::to_string(at);
            break;
        }
        default: {
            // Copies up to 64 bytes, clamped to the end in the same way (at 8 of 10, a draw of 30
            // copies 2), and inserts them at a second position drawn from the size before the
            // insertion.
            const std::size_t count = std::min<std::size_t>(1 + random.Below(64), bytes.size() - at);
            const Bytes copy(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + count));
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(random.Below(bytes.size())), copy.begin(), copy.end());
            mutant.description += ", bytes repeated from " + std::to_string(at);
            break;
        }
        }
    }
    return mutant;
}
