// The program: the one application object and the start that the platform's
// program loader would give it (command line, display, sound), then the
// application's own run.

#include "app/MJGameAppEx.h"
#include "net/VxlLog.h"
#include "platform/display/Display.h"
#include "platform/display/Screenshots.h"
#include "platform/sound/AudioOutput.h"

CMJGameAppEx theApp;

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

    const int exitCode = AfxWinMain(nullptr, nullptr, GetCommandLine(), StartingShowState());

    platform::display::StopScreenshots();
    platform::sound::StopAudio();
    platform::display::StopDisplay();
    return exitCode;
}
