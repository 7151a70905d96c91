// A report that keeps a load's boxes instead of showing them, for tests that load many files
// whose outcome they learn only afterwards.
#pragma once

#include <string>
#include <vector>

#include "FileReader.h"
#include "LoadReport.h"

// Stands in as the reader's report while it lives: the constructor installs it and remembers the
// report it replaces, and the destructor puts that one back, so nested instances must end in
// reverse order. Errors and warnings pile up until Clear; each status field keeps only its latest
// text.
class SilentReport : public LoadReport {
public:
    explicit SilentReport(FileReader& reader) : m_reader(reader), m_previous(reader.Report())
    {
        m_reader.SetReport(this);
    }
    ~SilentReport() override { m_reader.SetReport(m_previous); }
    // A copy's destructor would restore the previous report a second time, so copying is
    // forbidden.
    SilentReport(const SilentReport&) = delete;
    SilentReport& operator=(const SilentReport&) = delete;

    void ShowStatus(const wxString& text, int field) override { m_status[field] = text; }
    void ShowLoadError(const wxString& message, const wxString&) override { m_errors.push_back(Utf8(message)); }
    void ShowNamingWarning(const wxString& message, const wxString&) override { m_warnings.push_back(Utf8(message)); }

    void Clear()
    {
        m_errors.clear();
        m_warnings.clear();
    }
    const std::vector<std::string>& Errors() const { return m_errors; }
    const std::vector<std::string>& Warnings() const { return m_warnings; }
    const wxString& Status(int field) const { return m_status[field]; }

private:
    static std::string Utf8(const wxString& text) { return text.utf8_string(); }

    FileReader& m_reader;
    LoadReport* m_previous;
    std::vector<std::string> m_errors;
    std::vector<std::string> m_warnings;
    // ShowStatus and Status index this directly, so field must be 0, 1 or 2.
    wxString m_status[3];
};
