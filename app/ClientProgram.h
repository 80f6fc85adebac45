#pragma once
// The client program's start and end around its one application object: the
// command line, the start-up log line, the display, the sound and the
// screenshots before it, their ends after it. The shipped program and the
// programs that drive it through the display (tools/player) start the same
// way; only the application class differs.

namespace clientprogram {

// Everything the application needs before it is made.
void Start(int argc, char** argv);
// The application's run (AfxWinMain with the show state the loader handed
// on); its exit code.
int RunApplication();
// Ends what Start started, in the reverse order.
void Stop();

// The whole program with an application of class App. The application is
// made here rather than as a namespace-scope object: the layer's own globals
// (handle tables, the wait lock) must exist before it makes its events and
// threads, and still exist when its members end those threads.
template <class App>
int Run(int argc, char** argv) {
    Start(argc, argv);
    int exitCode = 0;
    {
        App theApp; // AfxGetApp for the whole run
        exitCode = RunApplication();
    }
    Stop();
    return exitCode;
}

} // namespace clientprogram
