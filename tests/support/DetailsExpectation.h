// The details window (cell or column) as a GUI test expects it: closed at once, with what it
// showed kept for the test to look at.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "DetailsDialog.h"
#include "DialogExpectations.h"

struct ShownDetails {
    std::string title;
    std::map<std::string, std::string> lines;  // label -> value
    std::map<std::string, std::string> boxes;  // label -> text
    bool shown = false;

    // The value of a line or box, or "<none>" so that a missing line shows in the failure.
    std::string operator[](const std::string& label) const
    {
        if (const auto line = lines.find(label); line != lines.end())
            return line->second;
        if (const auto box = boxes.find(label); box != boxes.end())
            return box->second;
        return "<none>";
    }
};

class ExpectDetails : public wxExpectModalBase<DetailsDialog, ExpectDetails> {
public:
    explicit ExpectDetails(std::string title) : m_title(std::move(title)), m_shown(std::make_shared<ShownDetails>()) {}

    const ShownDetails& Shown() const { return *m_shown; }

protected:
    int OnInvoked(DetailsDialog* dialog) const override
    {
        ShownDetails& shown = *m_shown;
        shown.shown = true;
        shown.title = Utf8(dialog->GetTitle());
        for (const auto& [label, value] : dialog->Lines())
            shown.lines.emplace(Utf8(label), Utf8(value));
        for (const auto& [label, text] : dialog->Boxes())
            shown.boxes.emplace(Utf8(label), Utf8(text));
        EXPECT_EQ(shown.title, m_title);
        return wxID_OK;
    }

    wxString GetDefaultDescription() const override { return wxString::FromUTF8("details window \"" + m_title + "\""); }

private:
    std::string m_title;
    std::shared_ptr<ShownDetails> m_shown;
};
