#include "app/ClientProgram.h"

#include "client/GameApp.h"
#include "net/VxlLog.h"
#include "platform/classlib.h"
#include "platform/display/Display.h"
#include "platform/display/Screenshots.h"
#include "platform/sound/AudioOutput.h"

namespace clientprogram {
namespace {

// The show state that the starting program asked for, as the loader hands it on.
int StartingShowState() {
    STARTUPINFO startup;
    GetStartupInfo(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWDEFAULT;
}

} // namespace

void Start(int argc, char** argv) {
    platform::SetCommandLineFromArgs(argc, argv);
    // The first trace of the start-up: the window and the entered table follow
    // with their own ticks in the same log.
    CGameApp::OpenGameLog();
    VxlLogPrintf("STARTUP process tick=%u\r\n", static_cast<unsigned>(GetTickCount()));

    platform::display::StartDisplay(platform::display::Choice::Automatic);
    platform::sound::StartAudio();
    platform::display::StartScreenshotsFromEnvironment();
}

int RunApplication() {
    return AfxWinMain(nullptr, nullptr, GetCommandLine(), StartingShowState());
}

void Stop() {
    platform::display::StopScreenshots();
    platform::sound::StopAudio();
    platform::display::StopDisplay();
}

} // namespace clientprogram
