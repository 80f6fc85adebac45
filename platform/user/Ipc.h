#pragma once
// Windows shared with other processes of the same user on this machine (the
// hall and the client): their handles, and the messages that cross.
//
// A window handle is a 32-bit id unique across those processes (IpcFolder.h
// says how ids are handed out), so a handle written into a 4-byte field by one
// process names the same window in another. IsWindow, PostMessage,
// SendMessage, SendMessageTimeout and WM_COPYDATA work on a window of another
// process as on a window of another thread:
// - A sent message is handled by the owning thread whenever it looks at its
//   queue or waits for its own sent message (a modal loop, or a send of its
//   own to the other process: a thread blocked in SendMessage or
//   SendMessageTimeout without SMTO_BLOCK still handles what the other process
//   sends it meanwhile). The sender blocks until the answer, the time-out, or
//   the end of the other process (the send fails, ERROR_INVALID_WINDOW_HANDLE).
//   A message whose sender gave up is still handled; its answer is dropped.
//   Connecting to a process whose backlog is full may add up to 2 seconds.
// - Only numbers cross: wParam, lParam and the result as 32-bit values
//   (wParam widened with zeros, lParam and the result with their sign), and
//   WM_COPYDATA's block, which the receiver gets as its own copy valid during
//   its handler (blocks above 4 MiB are refused: ERROR_INVALID_PARAMETER).
//   Any other message whose parameter is a pointer arrives with the number
//   only, which means nothing in the receiving process.
// - A post to another process fails only when that process is gone; a post
//   to a window it no longer has is dropped there.
// - IsWindow of a window whose process has ended answers FALSE at once (the
//   process's socket refuses the connection). A process that is alive but does
//   not answer within a second counts as still having the window.
// Only processes of the same user can connect: the folder is closed to others
// and every connection's peer is checked (SO_PEERCRED) on both ends. A peer
// that sends malformed or oversized frames is cut off with a log line; one
// that stops reading or answering never blocks this process.

#include <string>

namespace platform {

// The folder this process uses to meet others (IpcFolder.h); empty when it
// cannot be used.
std::string IpcFolderPath();
// Points this process at another folder and sets QORV_IPC_DIR so that the
// programs it starts meet it there; empty goes back to the default. Windows
// made before keep their ids but cannot be reached from other processes.
void SetIpcFolderForTests(const std::string& path);
// Where the layer's IPC log lines go; null for standard error.
void SetIpcLogForTests(void (*sink)(const char* line));
// The user id that peers must have; -1 for this process's own.
void SetIpcPeerUserForTests(long uid);
// Whether a peer with this user id may talk to this process.
bool IsIpcPeerAllowed(unsigned long uid);

} // namespace platform
