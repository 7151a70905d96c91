// The progress bar: a label, a bar of '#' and the whole per cent, redrawn in place.
#include "Progress.h"

#include <algorithm>
#include <cstdio>

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr auto kQuietTime = std::chrono::milliseconds(500);
constexpr auto kRedrawTime = std::chrono::milliseconds(100);
// Looks at the clock about this many times over a piece of work.
constexpr std::uint64_t kLooks = 2000;

bool g_lineDrawn = false;

std::size_t TerminalWidth()
{
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col >= 20)
        return size.ws_col;
    return 80;
}

// At most `width` columns of `label`, counting each UTF-8 character as two (CJK names are wide).
std::string FitLabel(const std::string& label, std::size_t width)
{
    std::size_t used = 0;
    std::size_t end = 0;
    while (end < label.size()) {
        const auto lead = static_cast<unsigned char>(label[end]);
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        length = std::min(length, label.size() - end);
        const std::size_t columns = lead < 0x80 ? 1 : 2;
        if (used + columns > width)
            break;
        used += columns;
        end += length;
    }
    return label.substr(0, end);
}

}  // namespace

void ClearProgressLine()
{
    if (!g_lineDrawn)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    g_lineDrawn = false;
}

Progress::Progress(bool quiet) : m_enabled(!quiet && isatty(STDERR_FILENO) == 1) {}

Progress::~Progress()
{
    Finish();
}

void Progress::Start(const std::string& label, std::uint64_t total)
{
    Finish();
    if (!m_enabled)
        return;
    m_label = label;
    m_total = total;
    m_step = std::max<std::uint64_t>(1, total / kLooks);
    m_nextLook = 0;
    m_start = std::chrono::steady_clock::now();
    m_lastDraw = m_start;
}

void Progress::Finish()
{
    m_nextLook = UINT64_MAX;
    if (m_drawn)
        ClearProgressLine();
    m_drawn = false;
}

void Progress::Look(std::uint64_t done)
{
    m_nextLook = done + m_step;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_start < kQuietTime || (m_drawn && now - m_lastDraw < kRedrawTime))
        return;
    m_lastDraw = now;
    Draw(done);
}

void Progress::Draw(std::uint64_t done)
{
    const unsigned percent = m_total == 0 ? 100 : static_cast<unsigned>(std::min(done, m_total) * 100 / m_total);
    const std::size_t width = TerminalWidth() - 1;  // the last column would wrap on some terminals
    const std::size_t barWidth = std::min<std::size_t>(40, width / 3);
    const std::string label = FitLabel(m_label, width - barWidth - 8);
    const std::size_t filled = barWidth * percent / 100;
    const std::string bar = std::string(filled, '#') + std::string(barWidth - filled, '.');
    std::fprintf(stderr, "\r\033[K%s [%s] %3u%%", label.c_str(), bar.c_str(), percent);
    std::fflush(stderr);
    m_drawn = true;
    g_lineDrawn = true;
}
