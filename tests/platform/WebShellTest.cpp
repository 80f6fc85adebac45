// Opening pages in the browser: what ShellExecute and ShellExecuteEx hand to
// the URL opener, and what they refuse.

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win.h"
#include "platform/web/WebLog.h"

namespace {

// One call the URL opener received: the address it was given and the show command passed through
// from the shell call.
struct Opened {
    std::string url;
    int show;
};

// Records what would be opened; answers `works` to each.
class RecordingOpener {
public:
    // Installs a lambda as the URL opener that appends each call to m_opened and returns works,
    // and a log sink that appends each line to m_log. The previous opener and sink are kept so the
    // destructor can put them back. Both lambdas capture this, so the object must outlive any call
    // made while they are installed.
    explicit RecordingOpener(bool works = true) {
        m_old = platform::web::SetUrlOpener([this, works](const std::string& url, int show) {
            m_opened.push_back(Opened{url, show});
            return works;
        });
        m_oldLog = platform::web::SetWebLogSink([this](const std::string& line) { m_log.push_back(line); });
    }
    // Restoring both on destruction scopes the hooks to one object: a RecordingOpener made in the
    // next loop iteration starts with empty records and the earlier hooks are back in place.
    ~RecordingOpener() {
        platform::web::SetUrlOpener(m_old);
        platform::web::SetWebLogSink(m_oldLog);
    }
    const std::vector<Opened>& OpenedPages() const { return m_opened; }
    const std::vector<std::string>& Log() const { return m_log; }

private:
    std::vector<Opened> m_opened;
    std::vector<std::string> m_log;
    platform::web::UrlOpener m_old;
    platform::web::WebLogSink m_oldLog;
};

// Turns the HINSTANCE that ShellExecute returns, or that ShellExecuteEx stores in hInstApp, into
// an integer through ShellResult. The checks below follow the Windows convention: above 32 is
// success, 32 or below is an error code.
INT_PTR Result(HINSTANCE instance) {
    return platform::web::ShellResult(instance);
}

} // namespace

TEST(WebShell, OpensHttpPagesAndRefusesEverythingElse) {
    struct Case {
        const char* verb;
        const char* file;
        const char* parameters;
        const char* opened; // null: refused
    };
    // A URL given as the file opens whatever the case of the verb or scheme, with a null verb, and
    // with blanks trimmed. A browser program named as the file opens the URL in parameters, quoted
    // or not. An unknown verb, a non-http scheme, another program, a local file, an empty
    // parameter, and an empty or null file are all refused.
    const Case cases[] = {
        {"open", "http://web.example/rules/Qorv.html", nullptr, "http://web.example/rules/Qorv.html"},
        {nullptr, "HTTPS://web.example/a?b=1", nullptr, "HTTPS://web.example/a?b=1"},
        {"OPEN", "  http://web.example/x  ", nullptr, "http://web.example/x"},
        {"iexplore", "http://web.example/x", nullptr, nullptr}, // a verb we do not know
        {"open", "iexplore", "http://web.example/p?uid=1", "http://web.example/p?uid=1"},
        {nullptr, "C:\\Program Files\\Internet Explorer\\IEXPLORE.EXE", "\"http://web.example/q\"",
         "http://web.example/q"},
        {nullptr, "iexplore.exe", "file:///etc/passwd", nullptr},
        {nullptr, "iexplore", "", nullptr},
        {"open", "file:///etc/passwd", nullptr, nullptr},
        {"open", "kweold://web.example/x", nullptr, nullptr},
        {"open", "mailto:someone@example.com", nullptr, nullptr},
        {"open", "notepad.exe", "http://web.example/x", nullptr},
        {"open", "C:\\game\\readme.txt", nullptr, nullptr},
        {"open", "", nullptr, nullptr},
        {"open", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // A fresh recorder for each case, so the counts checked below come only from this call.
        RecordingOpener opener;
        const INT_PTR result = Result(ShellExecute(nullptr, c.verb, c.file, c.parameters, nullptr, SW_SHOWNORMAL));
        if (c.opened) {
            EXPECT_GT(result, 32) << c.file;
            ASSERT_EQ(opener.OpenedPages().size(), 1u) << c.file;
            EXPECT_EQ(opener.OpenedPages()[0].url, c.opened);
            EXPECT_EQ(opener.OpenedPages()[0].show, SW_SHOWNORMAL);
        } else {
            EXPECT_LE(result, 32) << (c.file ? c.file : "(null)");
            EXPECT_TRUE(opener.OpenedPages().empty()) << (c.file ? c.file : "(null)");
            // A refusal must write to the log sink that the recorder captured, as well as return
            // 32 or below.
            EXPECT_FALSE(opener.Log().empty()) << "a refusal leaves a log line";
        }
    }
}

TEST(WebShell, BrowserThenOpenFallBackOpensThePageOnce) {
    // The caller's pattern: the browser program first, "open" only when that fails.
    for (bool works : {true, false}) {
        RecordingOpener opener(works);
        const char* url = "http://web.example/notice?uid=3&sign=ab";
        // With works true, the browser call succeeds and the fall-back is skipped, so there is one
        // record. With works false, the opener still records the first attempt; the result is then
        // 32 or below, and the "open" call records a second attempt with the same URL.
        if (Result(ShellExecute(nullptr, nullptr, "iexplore", url, nullptr, SW_SHOWNORMAL)) <= 32)
            ShellExecute(nullptr, "open", url, nullptr, nullptr, SW_SHOWNORMAL);
        EXPECT_EQ(opener.OpenedPages().size(), works ? 1u : 2u)
            << "one opening when the browser works; a failing opener is asked again by the fall-back";
    }
}

TEST(WebShell, ShellExecuteExReportsItsResult) {
    RecordingOpener opener;
    SHELLEXECUTEINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpVerb = "open";
    info.lpFile = "http://web.example/help.html";
    info.nShow = SW_SHOWMAXIMIZED;
    // ShellExecuteEx reports success as a BOOL and also stores a result in hInstApp.
    // SEE_MASK_FLAG_NO_UI does not stop the page from opening, and nShow reaches the opener
    // unchanged.
    EXPECT_TRUE(ShellExecuteEx(&info));
    EXPECT_GT(Result(info.hInstApp), 32);
    ASSERT_EQ(opener.OpenedPages().size(), 1u);
    EXPECT_EQ(opener.OpenedPages()[0].show, SW_SHOWMAXIMIZED);

    // The same info with a program path is refused, hInstApp holds an error, and the count stays
    // at the one earlier opening. A null info pointer is refused too.
    info.lpFile = "C:\\Windows\\system32\\cmd.exe";
    EXPECT_FALSE(ShellExecuteEx(&info));
    EXPECT_LE(Result(info.hInstApp), 32);
    EXPECT_EQ(opener.OpenedPages().size(), 1u);
    EXPECT_FALSE(ShellExecuteEx(nullptr));
}

TEST(WebShell, WithoutADesktopNothingOpens) {
    // The system's opener needs a desktop; the test machine has none.
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // The test skips when either variable is set and non-empty. Only when both are absent or empty
    // is the desktop opener expected to fail.
    if ((display && *display) || (wayland && *wayland))
        GTEST_SKIP() << "a desktop exists here";
    EXPECT_FALSE(platform::web::OpenUrlWithDesktop("http://web.example/", SW_SHOWNORMAL));
}
