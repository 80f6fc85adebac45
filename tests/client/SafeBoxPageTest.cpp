// The safe box's page behind the platform's allow-list, as a platform folder
// lays it out with the client's own writer: the page of a listed host comes,
// a page of another host is cancelled before anything is asked for.

#include <gtest/gtest.h>

#include <filesystem>

#include "client/GamePaths.h"
#include "client/SafeBoxDlg.h"
#include "client/UrlListFile.h"
#include "platform/web/WebLog.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/client/SessionTestSupport.h"
#include "tests/platform/WebTestServer.h"

namespace {

class CSafeBoxPageProbe : public CSafeBoxDlg {
public:
    CLinkHtmlCtrl& Web() { return m_web; }
};

class SafeBoxPageTest : public sessiontest::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        m_oldLog = platform::web::SetWebLogSink([](const std::string&) {});
        platform::SetModulePathForTests(folder / "game/qorv");
        std::filesystem::create_directories(folder / "game");
        WritePrivateProfileString("SYSTEM", "ExePath", (folder / "hall/ZureRoro.exe").c_str(),
                                  GetPlatformSettingsPath().c_str());
        server.Serve("/coffer.htm", webtest::Ok("<html><body><p>保险箱</p></body></html>"));
    }
    void TearDown() override {
        platform::SetModulePathForTests("");
        platform::web::SetWebLogSink(m_oldLog);
        SessionTest::TearDown();
    }
    void OpenWithPage(const std::string& url) {
        WritePrivateProfileString("ADVERT", "CofferUrl", url.c_str(), GetGameIniPath("Qorv").c_str());
        ASSERT_TRUE(dialog.Create(CSafeBoxDlg::IDD));
    }

    webtest::TestServer server;
    CSafeBoxPageProbe dialog;
    platform::web::WebLogSink m_oldLog;
};

} // namespace

TEST_F(SafeBoxPageTest, TheListedHostsPageComesAndAnotherHostIsRefused) {
    // The platform folder's list, written where the dialog's filter reads it.
    ASSERT_TRUE(WriteUrlListFile(GetAdvertDomainFile(), {"127.0.0.1:" + std::to_string(server.Port())}));
    EXPECT_TRUE(std::filesystem::exists(folder / "hall/Share/advert/domain.dat"));

    const std::string page = server.Url("/coffer.htm");
    OpenWithPage(page);
    ASSERT_TRUE(clienttest::Eventually([&] { return dialog.Web().GetLocationURL() == page; }));
    ASSERT_EQ(server.Requests().size(), 1u);

    // The same server by another name is another host: nothing is asked for.
    dialog.Web().Navigate(("http://localhost:" + std::to_string(server.Port()) + "/coffer.htm").c_str());
    EXPECT_FALSE(dialog.Web().GetBusy());
    EXPECT_EQ(dialog.Web().GetLocationURL(), page);
    EXPECT_EQ(server.Requests().size(), 1u);
    dialog.DestroyWindow();
}

TEST_F(SafeBoxPageTest, WithoutTheListThePageIsRefused) {
    OpenWithPage(server.Url("/coffer.htm"));
    EXPECT_FALSE(dialog.Web().GetBusy());
    EXPECT_TRUE(server.Requests().empty());
    dialog.DestroyWindow();
}
