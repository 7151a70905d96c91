// Work shared with a second thread: its share runs there while the caller does its own, or, when
// no thread can be had, on the caller's thread once the caller asks for it.
#pragma once

#include <exception>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>

class SecondThread {
public:
    explicit SecondThread(std::function<void()> work) : m_work(std::move(work))
    {
        try {
            m_thread = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            // No thread to be had: Finish does the work.
        }
    }
    // Waits for the work, so that whatever it reads outlives it, also when the caller's own
    // share failed.
    ~SecondThread()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    SecondThread(const SecondThread&) = delete;
    SecondThread& operator=(const SecondThread&) = delete;

    // Waits for the work, or does it now, and raises what it raised.
    void Finish()
    {
        if (m_thread.joinable())
            m_thread.join();
        else if (!m_done)
            Run();
        if (m_failure)
            std::rethrow_exception(std::exchange(m_failure, nullptr));
    }

private:
    void Run()
    {
        m_done = true;
        try {
            m_work();
        } catch (...) {
            m_failure = std::current_exception();
        }
    }

    std::function<void()> m_work;
    std::exception_ptr m_failure;
    bool m_done = false;
    std::thread m_thread;  // last: it starts once the rest is made
};
