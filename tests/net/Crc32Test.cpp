/*
 * Tests CCrc32 in three ways: the direct computation against known values and zlib, the background
 * thread over a memory block, and the background thread over a file. The threaded tests use a
 * window class whose procedure logs three message kinds into a shared static log. Each test
 * compares that log with the expected sequence from ProgressOf, and compares the thread's exit
 * code with the directly computed sum. PumpUntilDone must run before the log is checked, because
 * the completion message only arrives once messages are dispatched.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "net/Crc32.h"
#include "tests/platform/TempFolder.h"

namespace {

TEST(Crc32, KnownVectorsAndEmptyInput) {
    CCrc32 crc;
    const char* check = "123456789";
    // This is the standard CRC-32 check value for the nine digits.
    EXPECT_EQ(crc.Compute(reinterpret_cast<const BYTE*>(check), 9), 0xCBF43926u);
    const BYTE zero = 0;
    EXPECT_EQ(crc.Compute(&zero, 1), 0xD202EF8Du);
    // A null pointer or a zero length both give 0, whatever the length argument says.
    EXPECT_EQ(crc.Compute(nullptr, 10), 0u);
    EXPECT_EQ(crc.Compute(&zero, 0), 0u);
}

TEST(Crc32, MatchesZlibAndChunkedUpdates) {
    CCrc32 crc;
    std::vector<BYTE> data(100000);
    uint32_t state = 12345;
    for (auto& b : data) {
        state = state * 1103515245u + 12345u;
        // A linear congruential generator whose top byte gives varied data that repeats in a fixed
        // way on every run.
        b = static_cast<BYTE>(state >> 24);
    }
    // zlib's crc32 seeded with 0 is the reference value.
    const DWORD expected = static_cast<DWORD>(::crc32(0, data.data(), static_cast<uInt>(data.size())));
    EXPECT_EQ(crc.Compute(data.data(), data.size()), expected);

    // Update carries a running value that starts at all ones, and the caller complements it at the
    // end; 100000 bytes make 25 chunks of 4000.
    DWORD running = 0xFFFFFFFFu;
    for (size_t offset = 0; offset < data.size(); offset += 4000)
        crc.Update(data.data() + offset, std::min<size_t>(4000, data.size() - offset), running);
    EXPECT_EQ(~running, expected);
}

// Records what the progress bar and its parent receive.
struct Progress {
    // A function-local static, so the window procedure and the tests share one log.
    static std::vector<std::pair<UINT, std::pair<WPARAM, LPARAM>>>& Log() {
        static std::vector<std::pair<UINT, std::pair<WPARAM, LPARAM>>> log;
        return log;
    }
    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        // Only these three message values are logged, so ordinary window traffic stays out of the
        // comparison.
        if (message == 0x402 || message == 0x406 || message == WM_CRC32_DONE)
            Log().push_back({message, {wParam, lParam}});
        return DefWindowProc(hWnd, message, wParam, lParam);
    }
};

class Crc32ThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The class is registered once per process, and every later SetUp reuses the result.
        static const bool registered = [] {
            WNDCLASS windowClass;
            windowClass.lpfnWndProc = &Progress::Proc;
            windowClass.lpszClassName = "Crc32TestWindow";
            return RegisterClass(&windowClass) != 0;
        }();
        ASSERT_TRUE(registered);
        m_parent = CreateWindowEx(0, "Crc32TestWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                  nullptr);
        // Both windows use the logging class, so messages to the bar and to the parent land in the
        // same log.
        m_bar = CreateWindowEx(0, "Crc32TestWindow", "", WS_CHILD, 0, 0, 10, 10, m_parent, nullptr, nullptr,
                               nullptr);
        Progress::Log().clear();
    }
    void TearDown() override {
        // Destroying the parent also destroys its child bar.
        DestroyWindow(m_parent);
        MSG msg;
        // Drains leftover messages so they cannot reach the next test's log.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    // What the bar and the parent hear of a job: the range set, each step
    // of the progress, then the end with the job's thread and its sum.
    static std::vector<std::pair<UINT, std::pair<WPARAM, LPARAM>>> ProgressOf(const std::vector<WPARAM>& steps,
                                                                           HANDLE thread, DWORD sum) {
        // The sequence starts with the two fixed messages and ends with the completion message.
        std::vector<std::pair<UINT, std::pair<WPARAM, LPARAM>>> wanted = {{0x402, {0, 0}}, {0x406, {0, 100}}};
        for (WPARAM step : steps)
            wanted.push_back({0x402, {step, 0}});
        // The completion message carries the thread handle in wParam and the sum in lParam.
        wanted.push_back({WM_CRC32_DONE, {reinterpret_cast<WPARAM>(thread), static_cast<LPARAM>(sum)}});
        return wanted;
    }

    // Dispatches messages until the parent has heard the end.
    void PumpUntilDone() {
        // This allows up to 1000 rounds, each waiting up to 5 seconds for new input. It returns
        // right after dispatching WM_CRC32_DONE, so later messages stay queued.
        for (int i = 0; i < 1000; ++i) {
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessage(&msg);
                if (msg.message == WM_CRC32_DONE)
                    return;
            }
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5000, QS_ALLINPUT);
        }
    }

    // The thread's exit code is the sum, read once the thread has finished within 5 seconds.
    static DWORD ExitCode(HANDLE thread) {
        EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
        DWORD code = 0;
        GetExitCodeThread(thread, &code);
        return code;
    }

    HWND m_parent = nullptr;
    HWND m_bar = nullptr;
};

TEST_F(Crc32ThreadTest, ReportsProgressPerBlockAndTheResultToTheParent) {
    const struct {
        size_t length;
        std::vector<WPARAM> steps;
    } cases[] = {{102400, {100}}, {250000, {40, 81, 100}}, {10, {100}}};
    CCrc32 crc;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        Progress::Log().clear();
        std::vector<BYTE> data(c.length);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<BYTE>(i * 13);
        const DWORD expected = crc.Compute(data.data(), data.size());
        HANDLE thread = crc.Compute(data.data(), data.size(), m_bar);
        ASSERT_NE(thread, nullptr);
        // Zeroing the caller's data after the thread starts would change the result if the worker
        // still read it.
        data.assign(data.size(), 0); // the worker has its own copy
        PumpUntilDone();
        EXPECT_EQ(ExitCode(thread), expected);

        EXPECT_EQ(Progress::Log(), ProgressOf(c.steps, thread, expected));
        CloseHandle(thread);
    }
}

TEST_F(Crc32ThreadTest, WithoutAWindowOnlyTheExitCodeTells) {
    CCrc32 crc;
    const char* check = "123456789";
    HANDLE thread = crc.Compute(reinterpret_cast<const BYTE*>(check), 9, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(ExitCode(thread), 0xCBF43926u);
    CloseHandle(thread);
    // With the bar destroyed, the worker has no window, yet the thread still returns the sum.
    DestroyWindow(m_bar);
    thread = crc.Compute(reinterpret_cast<const BYTE*>(check), 9, m_bar);
    EXPECT_EQ(ExitCode(thread), 0xCBF43926u);
    CloseHandle(thread);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    // Neither job may leave any logged message behind.
    EXPECT_TRUE(Progress::Log().empty());
}

TEST_F(Crc32ThreadTest, AFileIsReadInBlocksWithProgressByItsSize) {
    TempFolder folder;
    const struct {
        size_t length;
        std::vector<WPARAM> steps;
    } cases[] = {{102400, {100}}, {250000, {40, 81, 100}}, {10, {100}}, {0, {}}};
    CCrc32 crc;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        Progress::Log().clear();
        std::string content(c.length, '\0');
        for (size_t i = 0; i < content.size(); ++i)
            content[i] = static_cast<char>(i * 13);
        folder.Write("data.bin", content);
        const DWORD expected = crc.Compute(reinterpret_cast<const BYTE*>(content.data()), content.size());
        HANDLE thread = crc.ComputeFile((folder / "data.bin").c_str(), m_bar);
        ASSERT_NE(thread, nullptr);
        PumpUntilDone();
        EXPECT_EQ(ExitCode(thread), expected);
        EXPECT_EQ(Progress::Log(), ProgressOf(c.steps, thread, expected));
        CloseHandle(thread);
    }

    // A file that cannot be opened gives the CRC of nothing; a path too long
    // for the job starts nothing.
    HANDLE thread = crc.ComputeFile((folder / "missing.bin").c_str(), nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(ExitCode(thread), 0u);
    CloseHandle(thread);
    // A path of MAX_PATH characters, an empty path and a null path all start no thread.
    EXPECT_EQ(crc.ComputeFile(std::string(MAX_PATH, 'a').c_str(), nullptr), nullptr);
    EXPECT_EQ(crc.ComputeFile("", nullptr), nullptr);
    EXPECT_EQ(crc.ComputeFile(nullptr, nullptr), nullptr);
}

} // namespace
