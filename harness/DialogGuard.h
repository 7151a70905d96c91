// Modal dialogs that nobody expected: a run without a person at the screen must never wait
// on one. Tests turn them into failures; the benchmark stops at once.
#pragma once

#include <functional>
#include <string>

#include <wx/modalhook.h>

// While it exists, every modal dialog that reaches it (none of the tests' expectations took it)
// is reported to `onDialog` with its title and message, and closed with Cancel.
class UnexpectedDialogGuard : public wxModalDialogHook {
public:
    using Handler = std::function<void(const std::string& what)>;
    explicit UnexpectedDialogGuard(Handler onDialog);
    ~UnexpectedDialogGuard() override;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}

private:
    Handler m_onDialog;
};

// For programs that drive the viewer alone: any modal dialog or toolkit assertion ends the
// process with its text on standard error, named after `program`.
void InstallFailFastGuards(const char* program);
