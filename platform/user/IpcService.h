#pragma once
// The part of the windowing layer that reaches other processes (Ipc.h says
// what it promises): the window ids of this process, a listening socket in
// the rendezvous folder, one connection to each process we talk to, and an
// I/O thread that reads every connection and never blocks on a peer. It
// starts when this process first needs a window id or reaches for another
// process, and stops when the process ends.
//
// Lock order: the wait lock may be held when the service's lock or a
// connection's lock is taken, never the other way round; the I/O thread takes
// the wait lock only while holding neither.
// Internal to platform/user.

#include <cstdint>
#include <memory>

#include "platform/user/UserState.h"

namespace platform::user::ipc {

// Provided by the message queue (MessageQueue.cpp) for the I/O thread, called
// without the wait lock. False when the window does not exist here.
bool DeliverPost(DWORD window, UINT message, WPARAM wParam, LPARAM lParam);
bool DeliverSend(const std::shared_ptr<SentMessage>& sent);
bool WindowExists(DWORD window);

class IpcService {
public:
    static IpcService& Get();

    // The next window id of this process; never 0 and never issued twice.
    DWORD NewWindowId();
    // Whether the id was issued by this process (its window, live or gone).
    bool IsOwnId(DWORD id);

    // A window of another process, called without the wait lock. Post and
    // StartSend fail (error set) when no live process of this user has the
    // window's block. The answer to a send arrives in the returned message
    // (done, failed, result) under the wait lock.
    BOOL Post(DWORD window, UINT message, WPARAM wParam, LPARAM lParam);
    std::shared_ptr<SentMessage> StartSend(DWORD window, UINT message, WPARAM wParam, LPARAM lParam,
                                           uint32_t* callId);
    // Stops waiting for a call's answer; called with the wait lock held.
    void Forget(uint32_t callId);
    bool IsRemoteWindow(DWORD window);

    std::string FolderPath();
    void UseFolder(const std::string& path);
    void Stop();

    class Impl;

private:
    IpcService();
    Impl* m_impl;
};

} // namespace platform::user::ipc
