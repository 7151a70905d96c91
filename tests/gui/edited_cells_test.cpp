// Edits made in the grid stay visible: their own background, the file's text in a tooltip, and
// Ctrl+Z taking back the last one; and the cells' context menu with what a right-click moves.
#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/menu.h>

#include "CellContextMenu.h"
#include "EditedCellToolTips.h"
#include "FindCopyTable.h"
#include "TableGridModel.h"
#include "ViewerHarness.h"

namespace {

class EditedCells : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        Load(Write("edits.ext", FindCopyTable()));
        ASSERT_NE(Reader().Model(), nullptr);
        Grid().ClearSelection();
    }

    // Dereferences without a check, so it is only usable once SetUp's assertion has passed.
    static TableGridModel& Model() { return *Reader().Model(); }

    static wxColour Background(int row, int col) { return Grid().GetCellBackgroundColour(row, col); }

    static wxGridCellRenderer* Renderer(int row, int col)
    {
        // GetCellRenderer hands back a renderer with a reference added. The DecRef below drops
        // that reference so the test leaks none, and the column's attribute keeps the object
        // alive. The pointer is only ever compared for identity.
        wxGridCellRenderer* renderer = Grid().GetCellRenderer(row, col);
        renderer->DecRef();  // the column's attribute still holds it
        return renderer;
    }

    static std::string Shown(int row, int col) { return Utf8(Grid().GetCellValue(row, col)); }

    // Builds a key-down event carrying only the Ctrl and Shift state from the modifiers. It is
    // sent from the grid window to the grid's own handler, so the grid's key bindings run as they
    // would for a real key press.
    static void PressInGrid(int key, int modifiers)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        event.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
        event.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
        event.SetEventObject(Grid().GetGridWindow());
        Grid().GetEventHandler()->ProcessEvent(event);
    }
};

TEST_F(EditedCells, AnEditedCellIsDrawnOnItsOwnBackgroundWithTheFileTextAsTooltip)
{
    Grid().SetCellValue(0, 1, "Steel Sword");
    Grid().SetCellValue(1, 3, "999");
    // Cells (0,1) and (1,3) were changed while (0,2) was not, so only the first two take the
    // edited background.
    EXPECT_EQ(Background(0, 1), TableGridModel::EditedBackground());
    EXPECT_EQ(Background(1, 3), TableGridModel::EditedBackground());
    EXPECT_NE(Background(0, 2), TableGridModel::EditedBackground());
    // An edited number is still drawn as its column's numbers are.
    EXPECT_EQ(Renderer(1, 3), Renderer(0, 3));

    EXPECT_EQ(Utf8(EditedCellToolTip(Model(), 0, 1)), "已编辑, 文件中的值: Iron Sword");
    EXPECT_EQ(Utf8(EditedCellToolTip(Model(), 1, 3)), "已编辑, 文件中的值: 205");
    // A cell that was never edited gets an empty tooltip, not a text naming its file value.
    EXPECT_EQ(EditedCellToolTip(Model(), 0, 2), wxString());

    // Typing the file's text back is no edit.
    Grid().SetCellValue(0, 1, "Iron Sword");
    // Edited state compares the cell with the file's text, not a count of writes. Writing the
    // file's text back clears both the flag and the background.
    EXPECT_FALSE(Model().IsEdited(0, 1));
    EXPECT_NE(Background(0, 1), TableGridModel::EditedBackground());
}

TEST_F(EditedCells, CtrlZTakesBackTheLastEditOneAtATime)
{
    Grid().SetCellValue(0, 1, "first");
    Grid().SetCellValue(0, 1, "second");
    Grid().SetCellValue(2, 2, "other");
    // The cursor is moved away from every edited cell, so each cursorRow below shows that undo
    // moved the cursor to the undone cell.
    Grid().SetGridCursor(4, 4);

    const struct {
        const char* what;
        std::string cell01;
        std::string cell22;
        int cursorRow;
    } steps[] = {
        {"the last edit", "second", "a\tb", 2},
        {"the edit before it, of the same cell", "first", "a\tb", 0},
        {"back to the file's text", "Iron Sword", "a\tb", 0},
        {"nothing left to take back", "Iron Sword", "a\tb", 0},
    };
    // Each Ctrl+Z undoes one step in reverse order. The first restores (2,2) to "a\tb" and moves
    // the cursor to row 2. The next two walk (0,1) back through "first" to "Iron Sword". The
    // fourth finds nothing left and changes nothing.
    for (const auto& step : steps) {
        PressInGrid('Z', wxMOD_CONTROL);
        EXPECT_EQ(Shown(0, 1), step.cell01) << step.what;
        EXPECT_EQ(Shown(2, 2), step.cell22) << step.what;
        EXPECT_EQ(Grid().GetGridCursorRow(), step.cursorRow) << step.what;
    }
    // After every undo, no cell counts as edited any more.
    EXPECT_TRUE(Model().EditedCells().empty());
}

TEST_F(EditedCells, ANewLoadForgetsEditsAndWhatUndoWouldTakeBack)
{
    Grid().SetCellValue(0, 1, "changed");
    // Reloading the same file drops both the edit and the undo history, so the wxID_UNDO below has
    // nothing to take back.
    Load(Write("edits.ext", FindCopyTable()));
    EXPECT_EQ(Shown(0, 1), "Iron Sword");
    SendCommand(wxID_UNDO);
    EXPECT_EQ(Shown(0, 1), "Iron Sword");
}

TEST_F(EditedCells, GridKeysSendTheirCommands)
{
    PressInGrid('A', wxMOD_CONTROL);
    EXPECT_TRUE(Grid().IsInSelection(4, 4));
    // Ctrl+A is checked at two opposite corners of the table, (0,0) and (4,4).
    EXPECT_TRUE(Grid().IsInSelection(0, 0));
    Grid().ClearSelection();
    Grid().SetGridCursor(1, 1);
    PressInGrid('C', wxMOD_CONTROL);
    {
        // The locker opens the clipboard only for this block. Closing it here lets the next Ctrl+C
        // open it again.
        wxClipboardLocker locker;
        wxTextDataObject data;
        ASSERT_TRUE(wxTheClipboard->GetData(data));
        EXPECT_EQ(Utf8(data.GetText()), "iron ore");
    }
    PressInGrid('C', wxMOD_CONTROL | wxMOD_SHIFT);
    {
        wxClipboardLocker locker;
        wxTextDataObject data;
        ASSERT_TRUE(wxTheClipboard->GetData(data));
        // Copy with labels starts with a header line whose first field, above the row labels, is
        // empty. The row label for row index 1 is "2", because labels count from 1.
        EXPECT_EQ(Utf8(data.GetText()), "\tName\n2\tiron ore");
    }
}

TEST(CellContextMenu, HoldsTheCommandsOfTheKeysAndTheCellDetails)
{
    const std::unique_ptr<wxMenu> menu = MakeCellContextMenu();
    std::vector<std::pair<std::string, int>> entries;
    // Items are read in menu order and separators are skipped, so the comparison checks both order
    // and command ids.
    for (const wxMenuItem* item : menu->GetMenuItems()) {
        if (!item->IsSeparator())
            entries.emplace_back(Utf8(item->GetItemLabelText()), item->GetId());
    }
    const std::vector<std::pair<std::string, int>> expected = {
        {"复制", wxID_COPY}, {"复制(含标题)", ID_COPYWITHLABELS}, {"全选", wxID_SELECTALL},
        {"查找...", wxID_FIND}, {"单元格详情...", ID_CELLDETAILS},
    };
    EXPECT_EQ(entries, expected);
}

TEST_F(EditedCells, ARightClickOutsideTheSelectionMovesTheCursorThere)
{
    const struct {
        const char* what;
        int row;
        int col;
        bool selectionKept;
    } cases[] = {
        {"inside the selection", 1, 2, true},
        {"outside it", 4, 4, false},
    };
    for (const auto& c : cases) {
        // Cursor and selection are reset for each case, because the previous case may have cleared
        // the selection.
        Grid().SetGridCursor(0, 0);
        Grid().SelectBlock(0, 1, 2, 3);
        Frame().PrepareCellContextMenu(c.row, c.col);
        EXPECT_EQ(Grid().GetGridCursorRow(), c.row) << c.what;
        EXPECT_EQ(Grid().GetGridCursorCol(), c.col) << c.what;
        // In both cases the cursor moves to the clicked cell. Only a click outside the block drops
        // the selection.
        EXPECT_EQ(Grid().IsInSelection(0, 1), c.selectionKept) << c.what;
    }
}

}  // namespace
