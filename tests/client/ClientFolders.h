#pragma once
// A test's own program folder and system folder, each under a temporary
// folder, installed for the test's lifetime: the client's folders, settings
// files and machine identifier are read and written there.

#include <string>

#include "platform/win.h"
#include "tests/platform/TempFolder.h"

class ClientFolders {
public:
    ClientFolders() {
        platform::SetModulePathForTests(m_root / "game/qorv");
        platform::SetSystemFolderForTests(m_root / "system");
        m_root.Write("game/.keep", "");
        m_root.Write("system/.keep", "");
    }
    ~ClientFolders() {
        platform::SetModulePathForTests("");
        platform::SetSystemFolderForTests("");
    }
    ClientFolders(const ClientFolders&) = delete;
    ClientFolders& operator=(const ClientFolders&) = delete;

    const TempFolder& Root() const { return m_root; }
    // The platform settings file with the hall program at hall/ZureRoro.exe.
    void InstallHall() const { m_root.Write("system/gvlt.ini", "[SYSTEM]\r\nExePath=" + (m_root / "hall/ZureRoro.exe") + "\r\n"); }

private:
    TempFolder m_root;
};
