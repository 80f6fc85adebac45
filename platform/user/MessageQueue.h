#pragma once
// Message queues, one per thread, made when the thread first needs one (it
// creates a window or a timer, looks at its queue, sends a message or waits for
// input). Posted messages are delivered in the order posted; messages sent from
// other threads are handled whenever the owning thread looks at its queue or
// waits for its own sent message; WM_QUIT comes after the posted messages, and
// WM_TIMER only when nothing else is waiting.
//
// Timers run on the layer's clock. On the real clock a thread waiting for
// messages wakes when its next timer is due. WM_PAINT comes after the posted
// messages and WM_QUIT, before WM_TIMER, for as long as a window of the
// thread has something to paint (Paint.h). On a virtual clock a timer is due
// as soon as the clock has reached it; a thread waiting for messages wakes when
// the clock is advanced, so a test that advances the clock gets the WM_TIMERs
// that have become due, and no others.

#include "platform/user/UserTypes.h"

// Windows of other processes are reached as Ipc.h describes.
//
// Fails (ERROR_INVALID_WINDOW_HANDLE) for a window that does not exist or is
// being destroyed, for a full queue (ERROR_NOT_ENOUGH_QUOTA) and for a thread
// that refuses posted messages (ERROR_INVALID_THREAD_ID): the poster keeps
// ownership of whatever the parameters point to. WM_COPYDATA cannot be
// posted (ERROR_MESSAGE_SYNC_ONLY). A null window posts to the calling thread.
BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// Fails (ERROR_INVALID_THREAD_ID) for a thread that has no message queue yet,
// or that has ended or refuses posted messages (RefusePostedMessages).
BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// On the window's own thread, a direct call of its window procedure. Across
// threads the sender blocks until the owning thread has handled the message,
// and handles the messages sent to itself meanwhile. Answers 0 for a window
// that does not exist or is destroyed before it handles the message.
LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// As SendMessage, waiting at most the time-out (in real milliseconds) for a
// window of another thread; with SMTO_BLOCK the sender handles no messages sent
// to it while it waits. Answers 0 on failure or time-out (ERROR_TIMEOUT). The
// data of WM_COPYDATA is copied, so the receiver never sees the sender's
// memory after the sender has given up.
LRESULT SendMessageTimeout(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout,
                           PDWORD_PTR result);

// Answers 0 for WM_QUIT, -1 for a bad filter window, otherwise nonzero.
BOOL GetMessage(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax);
BOOL PeekMessage(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax, UINT removeMsg);
// Waits until the calling thread has new input: a message sent to it, or a
// posted message, WM_QUIT, WM_PAINT or due timer that its last look at the
// queue (PeekMessage, GetMessage) has not seen.
BOOL WaitMessage();
// Posts WM_CHAR (WM_SYSCHAR) right behind a WM_KEYDOWN (WM_SYSKEYDOWN) of a
// key that types no text: Backspace, Tab, Enter, Escape and Ctrl with a
// letter; typed text arrives as WM_CHAR by itself (Input.h). Answers whether
// it posted one.
BOOL TranslateMessage(const MSG* msg);
// Calls the window procedure of the message's window (which must belong to the
// calling thread), or the procedure of a WM_TIMER's timer.
LRESULT DispatchMessage(const MSG* msg);
void PostQuitMessage(int exitCode);

// Waits for the objects like WaitForMultipleObjects and also wakes, answering
// WAIT_OBJECT_0 + count, when the calling thread has new input of the kinds in
// wakeMask (QS_ flags). As on Windows, input that the thread's last
// PeekMessage or GetMessage has seen, whether it took it or not, does not
// count: a loop that peeks with a narrower filter than its wake mask, or
// without removing, waits for what comes next instead of spinning on what it
// leaves in the queue. Sent messages always count (every look handles them).
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask);

namespace platform {

// Gives a thread its message queue now, so that messages can be posted to it
// before it runs (a user-interface thread that is being started).
void CreateMessageQueue(DWORD threadId);
// The calling thread takes no more posted messages: from now on posts to it
// (and to its windows) fail as they do once it has ended, so that what its
// last look at the queue finds is everything that will ever come, and a
// thread that is ending can free what those messages carry. What is queued
// already stays to be taken.
void RefusePostedMessages();

} // namespace platform
