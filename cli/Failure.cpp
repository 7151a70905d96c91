// Failure lines on standard error, in one format for every command.
#include "Failure.h"

#include <cstdio>

#include "FaultText.h"
#include "Progress.h"
#include "Utf8.h"

// Each wchar_t is converted on its own. Surrogates and values above 0x10FFFF become U+FFFD, so
// where wchar_t is 16 bits, a surrogate pair gives two U+FFFD.
std::string Utf8Of(const wchar_t* text)
{
    std::string out;
    for (; *text; ++text) {
        const auto code = static_cast<char32_t>(*text);
        AppendUtf8(code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ? kReplacementCharacter : code, out);
    }
    return out;
}

std::string FailureText(const TableError& error)
{
    std::string text = Utf8Of(error.Message());
    const std::string detail = DescribeFault(error.Detail(), FaultLanguage::English);
    // An empty detail adds nothing, so the text carries no empty parentheses.
    if (!detail.empty())
        text += " (" + detail + ")";
    return text;
}

void ReportProblem(const std::string& text)
{
    // The progress line is cleared first so that the message starts on a clean line, and the flush
    // makes it show at once.
    ClearProgressLine();
    std::fprintf(stderr, "qrbtool: %s\n", text.c_str());
    std::fflush(stderr);
}

void ReportProblem(const std::string& subject, const std::string& text)
{
    ReportProblem(subject + ": " + text);
}

void ReportFailure(const std::string& subject, const TableError& error)
{
    ReportProblem(subject, FailureText(error));
}
