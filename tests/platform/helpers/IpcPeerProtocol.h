#pragma once
// The messages between the cross-process tests and their peer program
// (ipc_peer.cpp). The test starts the peer with the command line
// "\"<test window>|<role>|<argument>\"". Role "serve" makes a window, says
// hello to the test window (kHello: wParam its window, lParam its process id)
// and answers the requests below until kQuit or until the test window is gone;
// role "exit" ends at once with the argument as its exit code.

#include "platform/win.h"

namespace ipcpeer {

// To the test window.
constexpr UINT kHello = WM_APP + 1;
constexpr UINT kCallBack = WM_APP + 20;  // sent by the peer; wParam a number
constexpr UINT kPostedBack = WM_APP + 21; // posted by the peer with the request's wParam and lParam
constexpr DWORD kWindowList = 5;          // WM_COPYDATA: the peer's new windows, 4 bytes each
constexpr DWORD kCommandLine = 6;         // WM_COPYDATA: the peer's command line, then its show state
constexpr DWORD kPattern = 7;             // WM_COPYDATA: Pattern(size)

// To the peer window.
constexpr UINT kEcho = WM_APP + 10;      // answers wParam + lParam
constexpr UINT kStall = WM_APP + 11;     // posts kPostedBack(kStall, lParam), sleeps lParam ms in the handler, answers 1
constexpr UINT kCopyBack = WM_APP + 12;  // sends kPattern of wParam bytes back, answers the test's answer
constexpr UINT kSendBack = WM_APP + 13;  // sends kCallBack(lParam) back (1 s time-out), answers its answer + 1, -1 on failure
constexpr UINT kQuit = WM_APP + 14;      // ends the peer with exit code wParam
constexpr UINT kPostBack = WM_APP + 15;  // posts kPostedBack(wParam, lParam) back
constexpr UINT kProbe = WM_APP + 16;     // posted: sends kCallBack(wParam) back (5 s time-out) and keeps the outcome
constexpr UINT kProbeResult = WM_APP + 17; // answers the kept outcome: the answer, or -(error) on failure
constexpr UINT kMakeWindows = WM_APP + 18; // makes wParam windows and sends kWindowList back
constexpr UINT kTellCommandLine = WM_APP + 19; // sends kCommandLine back

// A WM_COPYDATA sent to the peer is answered with this hash of its block
// and dwData.
inline LRESULT HashBlock(DWORD dwData, const BYTE* data, DWORD size) {
    uint32_t hash = 2166136261u ^ dwData;
    for (DWORD i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return static_cast<LRESULT>(hash & 0x7FFFFFFF);
}

inline BYTE PatternByte(size_t i) {
    return static_cast<BYTE>((i * 7 + 3) ^ (i >> 8));
}

} // namespace ipcpeer
