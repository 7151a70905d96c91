// Opening tables other than by typing a path: files dropped on the window (the first of several
// opens, as the Open command opens it), and the open dialog, which starts in the folder and with
// the file name of the last confirmed choice.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/dnd.h>

#include "ViewerHarness.h"

namespace {

using Cells2D = std::vector<std::vector<std::string>>;

const TableBytes kFirst = TableBytes::Compact().Column("A", 2).Row(1).U32(11);
const TableBytes kSecond = TableBytes::Compact().Column("B", 1).Row(2).Text("second");

class FileDrop : public ViewerTest {
protected:
    // A drop from a file manager onto `window`, then the load it leads to.
    static void Drop(wxWindow& window, const std::vector<std::string>& paths)
    {
        auto* target = dynamic_cast<wxFileDropTarget*>(window.GetDropTarget());
        ASSERT_NE(target, nullptr) << "the window takes no file drops";
        wxArrayString files;
        for (const std::string& path : paths)
            files.push_back(wxString::FromUTF8(path));
        EXPECT_TRUE(target->OnDropFiles(10, 10, files));
        wxTheApp->ProcessPendingEvents();
    }
};

TEST_F(FileDrop, TheFirstFileOpensAsTheOpenCommandOpensIt)
{
    const std::string first = Write("first.qrb", kFirst);
    const std::string second = Write("second.ext", kSecond);
    // What a load through the Open command's entry point reports, to compare drops with.
    Load(first);
    const auto opened = m_status.Writes();

    // The cells' window covers the frame's client area: most drops land there.
    for (wxWindow* window : {static_cast<wxWindow*>(&Frame()), Grid().GetGridWindow()}) {
        const std::string where = Utf8(window->GetName());
        Load(second);
        m_status.ClearWrites();
        Drop(*window, {first});
        EXPECT_EQ(m_status.Writes(), opened) << where;
        EXPECT_EQ(Cells(), (Cells2D{{"1", "11"}})) << where;

        Drop(*window, {second, first});
        EXPECT_EQ(Cells(), (Cells2D{{"2", "second"}})) << where << ": several files, the first";
        EXPECT_EQ(Utf8(m_status.Current(1)), "second.ext") << where;
    }
}

TEST_F(FileDrop, ARefusedFileShowsTheSameErrorBox)
{
    Load(Write("good.qrb", kFirst));
    const std::string bad = m_folder.Write("empty.qrb", {});
    wxTEST_DIALOG(Drop(*Grid().GetGridWindow(), {bad, m_folder.Path("good.qrb")}),
                  ExpectMessageBox("错误", wxOK | wxICON_ERROR, "非法文件!", "文件长 0 字节"));
    EXPECT_EQ(Grid().GetNumberCols(), 0);
}

// The open dialog as it stands when shown: its folder and file name, then left with Cancel.
class ExpectDialogStart : public wxExpectModalBase<wxFileDialog, ExpectDialogStart> {
public:
    ExpectDialogStart() : m_start(std::make_shared<std::pair<std::string, std::string>>()) {}
    const std::string& Directory() const { return m_start->first; }
    const std::string& FileName() const { return m_start->second; }

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        *m_start = {Utf8(dialog->GetDirectory()), Utf8(dialog->GetFilename())};
        return wxID_CANCEL;
    }
    wxString GetDefaultDescription() const override { return "open dialog"; }

private:
    std::shared_ptr<std::pair<std::string, std::string>> m_start;
};

class OpenDialogStart : public ViewerTest {};

TEST_F(OpenDialogStart, TheFolderAndNameOfTheLastConfirmedChoice)
{
    const ScratchFolder& folder = m_folder;
    std::filesystem::create_directory(folder.Path("one"));
    std::filesystem::create_directory(folder.Path("two"));
    const std::string first = folder.Write("one/FIRST.QRB", kFirst.Bytes());
    const std::string second = folder.Write("two/second.ext", kSecond.Bytes());

    // Each step: the choice made in the dialog (empty: cancelled), then where the next Open starts.
    const struct {
        std::string choice;
        std::string folder;
        std::string name;
    } steps[] = {
        {first, folder.Path("one"), "FIRST.QRB"},
        {"", folder.Path("one"), "FIRST.QRB"},  // a cancelled dialog changes nothing
        {second, folder.Path("two"), "second.ext"},
        {"", folder.Path("two"), "second.ext"},
    };
    for (const auto& step : steps) {
        if (step.choice.empty()) {
            wxTEST_DIALOG(SendCommand(ID_TOOLOPEN), ExpectFileChoice(first, wxID_CANCEL));
        } else {
            wxTEST_DIALOG(SendCommand(ID_MENUITEMOPEN), ExpectFileChoice(step.choice));
        }
        const ExpectDialogStart start;
        wxTEST_DIALOG(SendCommand(ID_MENUITEMOPEN), start);
        EXPECT_EQ(start.Directory(), step.folder) << "after choosing " << step.choice;
        EXPECT_EQ(start.FileName(), step.name) << "after choosing " << step.choice;
    }
}

}  // namespace
