// The guards against dialogs and assertions nobody answers.
#include "DialogGuard.h"

#include <cstdio>
#include <cstdlib>

#include <wx/debug.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>

namespace {

// This is the default name until InstallFailFastGuards replaces it; both the assertion handler and
// the dialog handler print it.
const char* g_program = "viewer";

// The dialog's title is used, followed by a colon and the message when the dialog is a message
// box.
std::string Describe(wxDialog* dialog)
{
    wxString text = dialog->GetTitle();
    if (const auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
        text << ": " << box->GetMessage();
    return text.utf8_string();
}

// stderr is flushed first because _Exit skips stdio flushing, atexit handlers and static
// destructors.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    std::fprintf(stderr, "%s: assertion %s failed in %s (%s:%d): %s\n", g_program, cond.utf8_str().data(),
                 func.utf8_str().data(), file.utf8_str().data(), line, msg.utf8_str().data());
    std::fflush(stderr);
    std::_Exit(3);
}

}  // namespace

UnexpectedDialogGuard::UnexpectedDialogGuard(Handler onDialog) : m_onDialog(std::move(onDialog))
{
    Register();
}

UnexpectedDialogGuard::~UnexpectedDialogGuard()
{
    Unregister();
}

// Returning anything other than wxID_NONE from Enter keeps the dialog from showing, and ShowModal
// returns Cancel instead.
int UnexpectedDialogGuard::Enter(wxDialog* dialog)
{
    m_onDialog(Describe(dialog));
    return wxID_CANCEL;
}

// Call this before any window can open a dialog; the hook and the assertion handler stay in place
// for the rest of the process.
void InstallFailFastGuards(const char* program)
{
    g_program = program;
    // Never destroyed: it must outlast every window, including those closed at exit.
    new UnexpectedDialogGuard([](const std::string& what) {
        std::fprintf(stderr, "%s: a modal dialog opened (%s); stopping\n", g_program, what.c_str());
        std::fflush(stderr);
        std::_Exit(3);
    });
    wxSetAssertHandler(FailOnAssert);
}
