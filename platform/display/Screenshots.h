#pragma once
// Pictures of the program's windows for a run that nobody watches (a display
// server without a screen, or none at all): a worker saves each shown
// top-level window of this process as a PNG file into a folder, at start and
// then once a period when its picture changed, and the last picture of each
// window when the window goes. It reads the pictures that the windows
// presented, so it works the same under every display backend.
//
// Files are named "shot-<process id>-<NNNN>.png", numbered from 0001 in the
// order they were written.

#include <string>

namespace platform::display {

// The environment variable naming the folder for StartScreenshotsFromEnvironment.
constexpr const char* kScreenshotFolderVariable = "QORV_SHOTS_DIR";
constexpr unsigned kScreenshotPeriodMs = 1000;

// Creates the folder when missing and starts the worker; false when the
// folder cannot be made or the worker runs already.
bool StartScreenshots(const std::string& folder, unsigned periodMs = kScreenshotPeriodMs);
// Starts with the folder that the environment names; false when it names
// none or starting fails.
bool StartScreenshotsFromEnvironment();
// Writes the pictures still waiting and ends the worker. Nothing when it
// does not run.
void StopScreenshots();
// The files written since the last start.
int ScreenshotsWritten();

} // namespace platform::display
