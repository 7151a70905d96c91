// A progress bar on standard error for work that lasts: drawn only when standard error is a
// terminal and it is not silenced, once the work has run for half a second, and redrawn at
// most ten times a second. Never on a pipe or a file.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

class Progress {
public:
    // `quiet`: never draw (the -q option).
    explicit Progress(bool quiet);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // A new piece of work of `total` units (rows, bytes...), named by `label`.
    void Start(const std::string& label, std::uint64_t total);
    // Units done so far; cheap enough to call for every row.
    void Update(std::uint64_t done)
    {
        if (done >= m_nextLook)
            Look(done);
    }
    // The work is over: the bar is cleared.
    void Finish();

    bool Enabled() const { return m_enabled; }

private:
    void Look(std::uint64_t done);
    void Draw(std::uint64_t done);

    bool m_enabled;
    std::string m_label;
    std::uint64_t m_total = 0;
    std::uint64_t m_step = 1;
    std::uint64_t m_nextLook = UINT64_MAX;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastDraw;
    bool m_drawn = false;
};

// Clears a bar drawn on the terminal, so that a message can take its line.
void ClearProgressLine();
