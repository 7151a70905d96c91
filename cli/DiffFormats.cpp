// Choosing the writer of a format.
#include "DiffFormats.h"

// Each writer only calls `MaybeFlush`, which can leave output in the buffer; the single `Flush`
// after the switch sends what remains.
void WriteDiff(DiffFormat format, const DiffReport& report, ByteSink& out)
{
    switch (format) {
    case DiffFormat::Text:
        WriteDiffText(report, out);
        break;
    case DiffFormat::Json:
        WriteDiffJson(report, out);
        break;
    case DiffFormat::Csv:
        WriteDiffCsv(report, out);
        break;
    case DiffFormat::Html:
        WriteDiffHtml(report, out);
        break;
    }
    out.Flush();
}
