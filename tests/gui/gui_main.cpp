// Runs the GUI tests inside the real application: QRBEditor starts as the program does,
// then each test drives its main window.
#include <gtest/gtest.h>

#include <string>

#include <wx/app.h>

#include "DialogExpectations.h"
#include "DialogGuard.h"
#include "ViewerStartup.h"

namespace {

// A toolkit assertion would open a dialog and wait for a person; make it a test failure.
void FailOnToolkitAssertion(const wxString& file, int line, const wxString& func, const wxString& cond,
                            const wxString& message)
{
    const std::string where = Utf8(file);
    ADD_FAILURE_AT(where.c_str(), line) << "toolkit assertion in " << Utf8(func) << ": " << Utf8(cond) << " "
                                        << Utf8(message);
}

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    wxSetAssertHandler(FailOnToolkitAssertion);
    if (!StartViewer(argc, argv))
        return 1;
    int result;
    {
        // Behind every wxTEST_DIALOG: a dialog that no test expected fails the test.
        const UnexpectedDialogGuard guard([](const std::string& what) {
            ADD_FAILURE() << "a dialog was shown that no test expected: " << what;
        });
        result = RUN_ALL_TESTS();
    }
    StopViewer();
    return result;
}
