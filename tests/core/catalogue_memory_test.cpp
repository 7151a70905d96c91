// What reading the catalogue costs in memory: its peak stays within one and a half times the
// file's size whatever the shape of its entries, and a catalogue whose bytes did not change is
// read (a change is always seen) but not parsed again.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <malloc.h>

#include "Catalogue.h"
#include "CatalogueCache.h"
#include "ProcessMemory.h"
#include "ScratchFolder.h"
#include "ChildTest.h"

namespace {

constexpr std::size_t kSize = 24u << 20;

// Entries made by `entry(k)` until the catalogue reaches about kSize bytes.
template <typename Entry>
std::string CatalogueOf(const std::string& encoding, Entry entry)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n<messages>\n";
    xml.reserve(kSize + 4096);
    for (std::uint32_t k = 1; xml.size() < kSize; ++k)
        xml += entry(k);
    return xml + "</messages>\n";
}

TEST(CatalogueMemory, PeakWithinOneAndAHalfTimesTheFile)
{
    if (UnderAddressSanitizer())
        GTEST_SKIP() << "AddressSanitizer's shadow and quarantine are no measure of our memory";
    const struct {
        const char* shape;
        std::string xml;
    } cases[] = {
        {"the smallest entries", CatalogueOf("UTF-8", [](std::uint32_t k) {
             return "<message mid=\"" + std::to_string(k) + "\"/>";
         })},
        {"the smallest entries, mids no numbers", CatalogueOf("UTF-8", [](std::uint32_t k) {
             return "<message mid=\"m" + std::to_string(k) + "\"/>";
         })},
        {"short texts", CatalogueOf("UTF-8", [](std::uint32_t k) {
             return "<message mid=\"" + std::to_string(k) + "\">t</message>\n";
         })},
        {"texts of 40 bytes", CatalogueOf("UTF-8", [](std::uint32_t k) {
             return "<message mid=\"" + std::to_string(k) + "\">" + std::string(40, 'a' + k % 26) + "</message>\n";
         })},
        {"one text of it all",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<messages><message mid=\"1\">" + std::string(kSize, 'x') +
             "</message></messages>\n"},
        {"Chinese code page, converted", CatalogueOf("GBK", [](std::uint32_t k) {
             return "<message mid=\"" + std::to_string(k) + "\">\xCA\xAF\xCD\xB7</message>\n";
         })},
    };
    const ScratchFolder folder;
    for (const auto& c : cases) {
        const std::string path = folder.WriteText("uistring.xml", c.xml);
        CatalogueCache cache;
        // What the last case freed goes back to the system, or it would be counted as in use.
        malloc_trim(0);
        ASSERT_TRUE(ResetPeakMemory());
        const std::uint64_t before = ProcessMemory("VmRSS");
        const auto catalogue = cache.Load(path);
        const double peak = static_cast<double>(ProcessMemory("VmHWM") - before);
        ASSERT_GT(catalogue->EntryCount(), 0u) << c.shape;
        std::printf("%-30s %9zu entries: peak %.2f times the file\n", c.shape, catalogue->EntryCount(),
                    peak / static_cast<double>(c.xml.size()));
        EXPECT_LE(peak, 1.5 * static_cast<double>(c.xml.size())) << c.shape;
    }
}

}  // namespace

namespace {

// A converted reading that fails where the toolkit's succeeds (a GBK lead byte swallows the
// "]" that ends a CDATA section) leaves the toolkit's texts, which take a second reading.
TEST(CatalogueMemory, ToolkitTextsWhenTheConvertedReadingFails)
{
    const std::string xml = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<messages><message mid=\"1\"><![CDATA[a\x81]]>"
                            "</message><message mid=\"2\">b</message></messages>\n";
    const ScratchFolder folder;
    CatalogueCache cache;
    const auto loaded = cache.Load(folder.WriteText("uistring.xml", xml));
    const Catalogue parsed =
        Catalogue::Parse(reinterpret_cast<const unsigned char*>(xml.data()), xml.size(), "in memory");
    for (const Catalogue* catalogue : {loaded.get(), &parsed}) {
        EXPECT_TRUE(catalogue->ConvertedFrom().empty());
        ASSERT_EQ(catalogue->EntryCount(), 2u);
        EXPECT_EQ(catalogue->Find("2"), std::optional<std::string_view>("b"));
        ASSERT_TRUE(catalogue->Find("1"));
        EXPECT_EQ(catalogue->Find("1")->substr(0, 1), "a");
    }
}

}  // namespace
