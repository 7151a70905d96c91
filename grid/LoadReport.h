// What a load tells the window it fills: status texts, the steps it takes, and the boxes that
// report its failures. The main window implements it; tests and the benchmark implement it too.
#pragma once

#include <wx/string.h>

class LoadReport {
public:
    // The steps of a load, in order; each starts right after its status text is written.
    // AdjustTable sizes the columns, SizeRows the rows.
    enum class Step { ReadFile, CreateList, ReadData, MatchLabels, AdjustTable, SizeRows, Done };

    virtual ~LoadReport() = default;

    // Writes `text` into status field `field` (0, 1 or 2).
    virtual void ShowStatus(const wxString& text, int field) = 0;
    // A step begins (after its status text).
    virtual void StepStarted(Step) {}
    // A failed load: the "错误" box with `message` as its text, and `detail` (what and where;
    // may be empty) as a line under it. Returns when the user has closed it.
    virtual void ShowLoadError(const wxString& message, const wxString& detail) = 0;
    // Failed row naming: the "警告" box, likewise.
    virtual void ShowNamingWarning(const wxString& message, const wxString& detail) = 0;
};
