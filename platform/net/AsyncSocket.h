#pragma once
// The class library's asynchronous socket: a socket whose notifications
// (OnReceive, OnSend, OnConnect, OnAccept, OnOOBData, OnClose) are called on
// the thread that created or attached it, from that thread's message loop.
// Each thread that uses such sockets gets one hidden window that receives
// their WSAAsyncSelect notifications and hands them to the objects.

#include "platform/net/Socket.h"

class CAsyncSocket {
public:
    CAsyncSocket() = default;
    CAsyncSocket(const CAsyncSocket&) = delete;
    CAsyncSocket& operator=(const CAsyncSocket&) = delete;
    // Closes the socket if it is still attached.
    virtual ~CAsyncSocket();

    static constexpr long kAllEvents = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;

    // Makes a socket bound to the port (0: any) and the address (null: any),
    // with the events selected.
    BOOL Create(UINT port = 0, int type = SOCK_STREAM, long events = kAllEvents,
                const char* address = nullptr);
    BOOL Attach(SOCKET socket, long events = kAllEvents);
    // Gives the socket up without closing it: its notifications stop.
    SOCKET Detach();
    BOOL AsyncSelect(long events = kAllEvents);
    // A dotted address or a host name; the connect completes with OnConnect.
    BOOL Connect(const char* host, UINT port);
    BOOL Connect(const sockaddr* address, int length);
    virtual void Close();
    virtual int Receive(void* buffer, int length, int flags = 0);
    virtual int Send(const void* buffer, int length, int flags = 0);
    BOOL Listen(int backlog = 5);
    virtual BOOL Accept(CAsyncSocket& connected, sockaddr* address = nullptr, int* length = nullptr);
    BOOL GetPeerName(sockaddr* address, int* length);
    static int GetLastError() { return WSAGetLastError(); }

    SOCKET m_hSocket = INVALID_SOCKET;

    // Hands a notification to its object (the hidden window's procedure).
    static void DispatchNotification(WPARAM wParam, LPARAM lParam);

protected:
    virtual BOOL ConnectHelper(const sockaddr* address, int length);
    virtual void OnReceive(int) {}
    virtual void OnSend(int) {}
    virtual void OnOOBData(int) {}
    virtual void OnAccept(int) {}
    virtual void OnConnect(int) {}
    virtual void OnClose(int) {}
};
