// Recording a load's reports on their way to the window.
#include "LoadRecorder.h"

#include <wx/statusbr.h>

#include "FileReader.h"

LoadRecorder::LoadRecorder(FileReader& reader, LoadReport& window, const wxStatusBar* bar)
    : m_reader(reader), m_window(window)
{
    // Copies what the bar shows into up to kFields fields, stopping at the bar's own field count;
    // with no bar, or a bar with fewer fields, the rest start empty.
    for (int field = 0; bar && field < kFields && field < bar->GetFieldsCount(); ++field)
        m_current[field] = bar->GetStatusText(field);
    // From here on the reader's reports come here first; the destructor hands them back to the
    // window.
    m_reader.SetReport(this);
}

LoadRecorder::~LoadRecorder()
{
    m_reader.SetReport(&m_window);
}

std::vector<std::string> LoadRecorder::WritesTo(int field) const
{
    std::vector<std::string> texts;
    for (const Write& write : m_writes) {
        if (write.field == field)
            texts.push_back(write.text);
    }
    return texts;
}

void LoadRecorder::ClearWrites()
{
    m_writes.clear();
    m_changes.clear();
    m_steps.clear();
    m_errors.clear();
    m_warnings.clear();
}

void LoadRecorder::ShowStatus(const wxString& text, int field)
{
    // Times only the window's call: the gap between start and the second now is the repaint
    // duration recorded with the change.
    const Clock::time_point start = Clock::now();
    m_window.ShowStatus(text, field);
    m_changes.push_back({start, field, text, Clock::now() - start});
    m_writes.push_back({field, text.utf8_string()});
    // Writes keep any field number, but only 0 to kFields - 1 update what Current returns, which
    // keeps the array index in range.
    if (field >= 0 && field < kFields)
        m_current[field] = text;
}

void LoadRecorder::StepStarted(Step step)
{
    // Reading /proc costs tens of microseconds: once a step, never once a percentage.
    m_steps.push_back({step, Clock::now(), ReadResidentMemory()});
    m_window.StepStarted(step);
}

void LoadRecorder::ShowLoadError(const wxString& message, const wxString& detail)
{
    m_errors.emplace_back(message, detail);
    m_window.ShowLoadError(message, detail);
}

void LoadRecorder::ShowNamingWarning(const wxString& message, const wxString& detail)
{
    m_warnings.emplace_back(message, detail);
    m_window.ShowNamingWarning(message, detail);
}
