// The program: the start that the platform's program loader would give the
// client (command line, display, sound), then the one application object's
// own run.

#include "app/MJGameAppEx.h"
#include "net/VxlLog.h"
#include "platform/display/Display.h"
#include "platform/display/Screenshots.h"
#include "platform/sound/AudioOutput.h"

namespace {

// The show state that the starting program asked for, as the loader hands it on.
int StartingShowState() {
    STARTUPINFO startup;
    GetStartupInfo(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWDEFAULT;
}

} // namespace

int main(int argc, char** argv) {
    platform::SetCommandLineFromArgs(argc, argv);
    // The first trace of the start-up: the window and the entered table follow
    // with their own ticks in the same log.
    CGameApp::OpenGameLog();
    VxlLogPrintf("STARTUP process tick=%u\r\n", static_cast<unsigned>(GetTickCount()));

    platform::display::StartDisplay(platform::display::Choice::Automatic);
    platform::sound::StartAudio();
    platform::display::StartScreenshotsFromEnvironment();

    int exitCode = 0;
    {
        // The one application object (AfxGetApp) lives for the whole run. It
        // is made here rather than as a namespace-scope object: the layer's
        // own globals (handle tables, the wait lock) must exist before it
        // makes its events and threads, and still exist when its members end
        // those threads.
        CMJGameAppEx theApp;
        exitCode = AfxWinMain(nullptr, nullptr, GetCommandLine(), StartingShowState());
    }

    platform::display::StopScreenshots();
    platform::sound::StopAudio();
    platform::display::StopDisplay();
    return exitCode;
}
