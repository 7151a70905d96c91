// Where the row names come from: uistring.xml in the working folder, else the one beside the
// opened table; the warning when neither has one names both places, and a catalogue that is not
// well-formed is named with the XML parser's line, column and reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ViewerHarness.h"

namespace {

using Labels = std::vector<std::string>;

std::string NamedCatalogue(const std::string& name)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<messages><message mid=\"5\">" + name +
           "</message></messages>\n";
}

class CatalogueBesideTable : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        m_folder.RemoveCatalogue();
        std::filesystem::create_directory(m_folder.Path("data"));
    }

    // The table in the data folder: one row named by _NameID 5.
    std::string WriteTable() const
    {
        return Write("data/skills.qrb", TableBytes::Compact().Column("_NameID", 2).Row(1).U32(5));
    }
};

TEST_F(CatalogueBesideTable, WorkingFolderFirstThenTheTablesFolder)
{
    // Column 31 (from 1) is where the parser stops: the name in the closing tag that mismatches.
    const char* const kMalformed = "<messages><message mid=\"5\">x</messages>";
    struct Case {
        const char* what;
        std::optional<std::string> inWorkingFolder;
        std::optional<std::string> besideTable;
        std::string label;
        std::string catalogue;  // "work", "data" or "" for none
        std::optional<std::string> warning;
        std::string detail;  // "{work}" and "{data}" stand for the two folders
    } const cases[] = {
        {"working folder only", NamedCatalogue("工作"), std::nullopt, "工作", "work", std::nullopt, ""},
        {"beside the table only", std::nullopt, NamedCatalogue("表旁"), "表旁", "data", std::nullopt, ""},
        {"both: the working folder's", NamedCatalogue("工作"), NamedCatalogue("表旁"), "工作", "work", std::nullopt, ""},
        {"neither", std::nullopt, std::nullopt, "1", "", "无法读取uistring.xml!",
         "找不到 {work}/uistring.xml,表格所在的文件夹里也没有 {data}/uistring.xml"},
        {"not well-formed beside the table", std::nullopt, kMalformed, "1", "", "无法解析uistring.xm!",
         "{data}/uistring.xml 第 1 行第 31 列: mismatched tag"},
        {"a malformed one in the working folder still wins", kMalformed, NamedCatalogue("表旁"), "1", "",
         "无法解析uistring.xm!", "{work}/uistring.xml 第 1 行第 31 列: mismatched tag"},
        {"wrong root beside the table", std::nullopt, "<strings/>", "1", "", "无法解析uistring.xm!",
         "{data}/uistring.xml: 根元素是 <strings>,应为 <messages>"},
    };
    const std::string work = std::filesystem::current_path().string();
    const std::string data = m_folder.Path("data");
    const auto place = [&](std::string text) {
        for (const auto& [key, folder] : {std::pair{"{work}", work}, std::pair{"{data}", data}}) {
            if (const auto at = text.find(key); at != std::string::npos)
                text.replace(at, std::string(key).size(), folder);
        }
        return text;
    };
    for (const Case& c : cases) {
        m_folder.RemoveCatalogue();
        std::filesystem::remove(m_folder.Path("data/uistring.xml"));
        if (c.inWorkingFolder)
            m_folder.WriteText("uistring.xml", *c.inWorkingFolder);
        if (c.besideTable)
            m_folder.WriteText("data/uistring.xml", *c.besideTable);
        if (c.warning) {
            const ExpectMessageBox warning("警告", wxOK | wxICON_EXCLAMATION, *c.warning, place(c.detail));
            wxTEST_DIALOG(Load(WriteTable()), warning);
        } else {
            Load(WriteTable());
        }
        EXPECT_EQ(RowLabels(), Labels{c.label}) << c.what;
        EXPECT_EQ(Reader().CataloguePath(), c.catalogue.empty() ? "" : place("{" + c.catalogue + "}/uistring.xml"))
            << c.what;
    }
}

TEST_F(CatalogueBesideTable, ATableInTheWorkingFolderNamesThatPlaceOnce)
{
    const std::string table = Write("here.qrb", TableBytes::Compact().Column("_NameID", 2).Row(1).U32(5));
    const std::string work = std::filesystem::current_path().string();
    wxTEST_DIALOG(Load(table), ExpectMessageBox("警告", wxOK | wxICON_EXCLAMATION, "无法读取uistring.xml!",
                                                "找不到 " + work + "/uistring.xml"));
}

}  // namespace
