// Listens in on what a load reports, for tests and the benchmark: every status text with the
// time it came and how long the window took to show it, every step with the resident memory
// at its start, and every box. Everything is passed on to the window.
#pragma once

#include <array>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include <wx/string.h>

#include "LoadReport.h"
#include "ProcessMemory.h"

class FileReader;
class wxStatusBar;

using Clock = std::chrono::steady_clock;

class LoadRecorder : public LoadReport {
public:
    static constexpr int kFields = 3;

    // Installs itself as `reader`'s report, passing everything on to `window`; the fields
    // start as `bar` shows them. The reader reports to `window` again once this is destroyed.
    LoadRecorder(FileReader& reader, LoadReport& window, const wxStatusBar* bar = nullptr);
    ~LoadRecorder() override;
    LoadRecorder(const LoadRecorder&) = delete;
    LoadRecorder& operator=(const LoadRecorder&) = delete;

    struct Write {
        int field;
        std::string text;  // UTF-8
        bool operator==(const Write& other) const { return field == other.field && text == other.text; }
    };
    struct Change {
        Clock::time_point when;
        int field;
        wxString text;
        Clock::duration repaint{};  // the window's showing of it
    };
    struct StepMark {
        Step step;
        Clock::time_point when;
        ResidentMemory memory;
    };

    const std::vector<Write>& Writes() const { return m_writes; }
    std::vector<std::string> WritesTo(int field) const;
    const std::vector<Change>& Changes() const { return m_changes; }
    const std::vector<StepMark>& Steps() const { return m_steps; }
    // Forget what was recorded (what the fields show stays).
    void ClearWrites();
    // What the field shows now.
    const wxString& Current(int field) const { return m_current[field]; }
    // The boxes shown since the last ClearWrites: (message, detail).
    const std::vector<std::pair<wxString, wxString>>& Errors() const { return m_errors; }
    const std::vector<std::pair<wxString, wxString>>& Warnings() const { return m_warnings; }

    void ShowStatus(const wxString& text, int field) override;
    void StepStarted(Step step) override;
    void ShowLoadError(const wxString& message, const wxString& detail) override;
    void ShowNamingWarning(const wxString& message, const wxString& detail) override;

private:
    FileReader& m_reader;
    LoadReport& m_window;
    std::vector<Write> m_writes;
    std::vector<Change> m_changes;
    std::vector<StepMark> m_steps;
    std::vector<std::pair<wxString, wxString>> m_errors;
    std::vector<std::pair<wxString, wxString>> m_warnings;
    std::array<wxString, kFields> m_current;
};

inline std::ostream& operator<<(std::ostream& out, const LoadRecorder::Write& write)
{
    return out << "(" << write.field << ", \"" << write.text << "\")";
}
