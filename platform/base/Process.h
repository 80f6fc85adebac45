#pragma once
// Processes with Win32's shape: starting a program with a command line and a
// show state, the command line this process was started with, and a process
// handle that can be waited on, asked for its exit code and terminated.
//
// How a command line travels: CreateProcess runs the program with the whole
// command line as its one argument (argv[1]; no argument for an empty line),
// and the show state in the environment variable QORV_SHOW_WINDOW. The
// started program gets the line back with GetCommandLine, byte for byte,
// whether or not it holds a program name (the hall's holds none). A program
// started from a shell with several arguments gets them joined with blanks,
// each quoted when it holds a blank, a tab or a quote.

#include <string>

#include "platform/base/Types.h"

#define STARTF_USESHOWWINDOW 0x00000001
#define CREATE_NEW_CONSOLE 0x00000010
#define NORMAL_PRIORITY_CLASS 0x00000020
#define ERROR_BAD_EXE_FORMAT 193L

struct STARTUPINFO {
    DWORD cb = sizeof(STARTUPINFO);
    LPSTR lpReserved = nullptr;
    LPSTR lpDesktop = nullptr;
    LPSTR lpTitle = nullptr;
    DWORD dwX = 0;
    DWORD dwY = 0;
    DWORD dwXSize = 0;
    DWORD dwYSize = 0;
    DWORD dwXCountChars = 0;
    DWORD dwYCountChars = 0;
    DWORD dwFillAttribute = 0;
    DWORD dwFlags = 0;
    WORD wShowWindow = 0;
    WORD cbReserved2 = 0;
    LPBYTE lpReserved2 = nullptr;
    HANDLE hStdInput = nullptr;
    HANDLE hStdOutput = nullptr;
    HANDLE hStdError = nullptr;
};
typedef STARTUPINFO* LPSTARTUPINFO;

struct PROCESS_INFORMATION {
    HANDLE hProcess = nullptr;
    HANDLE hThread = nullptr;
    DWORD dwProcessId = 0;
    DWORD dwThreadId = 0;
};
typedef PROCESS_INFORMATION* LPPROCESS_INFORMATION;

// Starts a program. The program is applicationName when given, else the first
// word of commandLine (in double quotes when it holds blanks). Paths are the
// client's (GBK, either separator, any letter case); a name ending in ".exe"
// that does not exist is tried without it. The command line handed to the
// program is commandLine, or the application name when commandLine is null.
// Environment and folder are inherited unless given; security attributes,
// handle inheritance and creation flags are ignored. On success both handles
// of the PROCESS_INFORMATION name the process (its main thread is not a thing
// of its own here): each must be closed. Fails with ERROR_FILE_NOT_FOUND,
// ERROR_ACCESS_DENIED or ERROR_BAD_EXE_FORMAT.
BOOL CreateProcess(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                   LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                   LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFO startupInfo,
                   LPPROCESS_INFORMATION processInformation);
// The command line this process was started with (see above); never null.
LPSTR GetCommandLine();
// The show state given by the starter: STARTF_USESHOWWINDOW and wShowWindow
// when it gave one, otherwise no flags.
void GetStartupInfo(LPSTARTUPINFO startupInfo);
// STILL_ACTIVE while the process runs; then its exit status (0-255), the code
// given to TerminateProcess, or 128 + the number of the signal that ended it.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
// Kills the process at once (SIGKILL); its exit code becomes exitCode. Fails
// with ERROR_ACCESS_DENIED when it has ended already.
BOOL TerminateProcess(HANDLE process, UINT exitCode);
DWORD GetCurrentProcessId();
DWORD GetProcessId(HANDLE process);

namespace platform {

// Sets the command line from main()'s arguments by the rule above; main()
// calls it first thing. Without the call the line is read from the system's
// record of this process's arguments by the same rule.
void SetCommandLineFromArgs(int argc, char** argv);
// The command line that SetCommandLineFromArgs gives for these arguments.
std::string CommandLineFromArgs(int argc, const char* const* argv);

} // namespace platform
