/*
 * Builds each class's message map as a static array of AFX_MSGMAP_ENTRY values inside a generated
 * GetThisMessageMap, ended by an empty entry and linked to the base class's map. Each entry
 * records its kind, message number, notification code and control id range, and holds either a
 * pointer to a registered message variable or a caller. The caller is a lambda that turns the
 * matched message, given as an AFX_MSGCALL, into a typed call on the target through one of the
 * afxmsgmap helpers. AFX_ON_WM entries carry no caller and only check at compile time that the
 * named handler exists.
 */
#pragma once
// The message-map macros: BEGIN_MESSAGE_MAP / END_MESSAGE_MAP and the entries
// between them (what each kind means is described in CmdTarget.h).
//
// Each entry's caller is a small function made from the handler at compile
// time; it casts the target to the class of the map and calls the handler
// with the arguments of its kind, so a handler of the wrong shape does not
// compile.

#include "platform/classlib/CmdTarget.h"

namespace afxmsgmap {

// Handler shapes, one caller each.
template <class T, class C>
LRESULT CallVoid(T* target, void (C::*fn)()) {
    (target->*fn)();
    // A void handler has no answer, so TRUE is returned, the value that marks the command as done.
    return TRUE;
}
template <class T, class C>
LRESULT CallBool(T* target, BOOL (C::*fn)()) {
    // The handler's own BOOL is the answer, so FALSE lets the message go on.
    return (target->*fn)();
}
template <class T, class C>
LRESULT CallId(T* target, void (C::*fn)(UINT), UINT id) {
    (target->*fn)(id);
    // Hands over call.nID, so a handler for a range learns which id fired.
    return TRUE;
}
template <class T, class C>
LRESULT CallIdBool(T* target, BOOL (C::*fn)(UINT), UINT id) {
    return (target->*fn)(id);
}
// pNMHDR is cast to H with no run-time check, so the entry's notification code must be one whose
// sender passes that structure.
template <class T, class C, class H>
LRESULT CallNotify(T* target, void (C::*fn)(H*, LRESULT*), const AFX_MSGCALL& call) {
    (target->*fn)(static_cast<H*>(call.pNMHDR), call.pResult);
    return TRUE;
}
template <class T, class C, class H>
LRESULT CallNotifyBool(T* target, BOOL (C::*fn)(H*, LRESULT*), const AFX_MSGCALL& call) {
    return (target->*fn)(static_cast<H*>(call.pNMHDR), call.pResult);
}
// Passes the control id ahead of the header, so one handler can tell the controls of its range
// apart.
template <class T, class C, class H>
LRESULT CallNotifyRange(T* target, void (C::*fn)(UINT, H*, LRESULT*), const AFX_MSGCALL& call) {
    (target->*fn)(call.nID, static_cast<H*>(call.pNMHDR), call.pResult);
    return TRUE;
}
template <class T, class C>
LRESULT CallMessage(T* target, LRESULT (C::*fn)(WPARAM, LPARAM), const AFX_MSGCALL& call) {
    // The handler's LRESULT is passed back untouched.
    return (target->*fn)(call.wParam, call.lParam);
}

} // namespace afxmsgmap

// Must be closed by END_MESSAGE_MAP, because it opens the function body and the entry array's
// initializer. GetMessageMap answers the static map of the class named here, and every entry macro
// casts to ThisClass and binds handlers to it, so the first argument must be the class being
// implemented.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                               \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                                                      \
        return GetThisMessageMap();                                                                          \
    }                                                                                                        \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                                        \
        using ThisClass [[maybe_unused]] = theClass;                                                         \
        using TheBaseClass = baseClass;                                                                      \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// The value-initialized entry ends the array, so lookups stop there. messageMap keeps the base
// class's GetThisMessageMap, so a search that finds nothing here can go on to the base map; both
// are function-local statics, built once.
#define END_MESSAGE_MAP()                                                                                    \
    AFX_MSGMAP_ENTRY{}                                                                                       \
    }                                                                                                        \
    ;                                                                                                        \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};            \
    return &messageMap;                                                                                      \
    }

// The caller of one entry: a captureless lambda inside the map's function, so
// it may name the class's protected handlers.
#define AFX_MSGCALLER(body)                                                                                  \
    [](CCmdTarget * pTarget, [[maybe_unused]] const AFX_MSGCALL& call) -> LRESULT {                          \
        auto* target = static_cast<ThisClass*>(pTarget);                                                     \
        return body;                                                                                         \
    }

// Commands and control notifications (WM_COMMAND).
#define ON_CONTROL_RANGE(code, idFirst, idLast, memberFxn)                                                   \
    AFX_MSGMAP_ENTRY{AfxEntryCommand, 0, static_cast<UINT>(static_cast<WORD>(code)), (idFirst), (idLast),     \
                     nullptr, AFX_MSGCALLER(afxmsgmap::CallId(target, &ThisClass::memberFxn, call.nID))},
// The code passes through WORD so it compares as the 16-bit value that WM_COMMAND carries; for
// example, a code written as -1 is stored as 0xFFFF. A single id is stored as a range of one, from
// id to id.
#define ON_CONTROL(code, id, memberFxn)                                                                      \
    AFX_MSGMAP_ENTRY{AfxEntryCommand, 0, static_cast<UINT>(static_cast<WORD>(code)), (id), (id), nullptr,     \
                     AFX_MSGCALLER(afxmsgmap::CallVoid(target, &ThisClass::memberFxn))},
// Plain commands reuse ON_CONTROL's entry with CN_COMMAND as the code and a handler that takes no
// arguments.
#define ON_COMMAND(id, memberFxn) ON_CONTROL(CN_COMMAND, id, memberFxn)
// The range form calls a handler that takes the id, which CallId fills from call.nID.
#define ON_COMMAND_RANGE(idFirst, idLast, memberFxn) ON_CONTROL_RANGE(CN_COMMAND, idFirst, idLast, memberFxn)
// The handler answers TRUE when the command is done, FALSE to let it go on.
#define ON_COMMAND_EX(id, memberFxn)                                                                         \
    AFX_MSGMAP_ENTRY{AfxEntryCommand, 0, CN_COMMAND, (id), (id), nullptr,                                    \
                     AFX_MSGCALLER(afxmsgmap::CallIdBool(target, &ThisClass::memberFxn, call.nID))},

// Each control macro from here on fixes ON_CONTROL's notification code for one control message;
// the handler takes no arguments.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)

// WM_NOTIFY: void memberFxn(NMHDR* pNMHDR, LRESULT* pResult), or with the
// control id first for a range.
#define ON_NOTIFY(code, id, memberFxn)                                                                       \
    AFX_MSGMAP_ENTRY{AfxEntryNotify, 0, static_cast<UINT>(static_cast<WORD>(code)), (id), (id), nullptr,      \
                     AFX_MSGCALLER(afxmsgmap::CallNotify(target, &ThisClass::memberFxn, call))},
// Any id from idFirst to idLast matches, and the handler takes the id first.
#define ON_NOTIFY_RANGE(code, idFirst, idLast, memberFxn)                                                    \
    AFX_MSGMAP_ENTRY{AfxEntryNotify, 0, static_cast<UINT>(static_cast<WORD>(code)), (idFirst), (idLast),      \
                     nullptr, AFX_MSGCALLER(afxmsgmap::CallNotifyRange(target, &ThisClass::memberFxn, call))},

// Reflected to the control itself. The plain forms consume the notification;
// the _EX forms answer FALSE to let the parent handle it too.
#define ON_CONTROL_REFLECT(code, memberFxn)                                                                  \
    AFX_MSGMAP_ENTRY{AfxEntryReflectCommand, 0, static_cast<UINT>(static_cast<WORD>(code)), 0, 0xFFFF,         \
                     nullptr, AFX_MSGCALLER(afxmsgmap::CallVoid(target, &ThisClass::memberFxn))},
// Reflected entries cover ids 0 to 0xFFFF, so any control id matches. The handler is a BOOL member
// with no arguments, and its answer is the entry's result.
#define ON_CONTROL_REFLECT_EX(code, memberFxn)                                                               \
    AFX_MSGMAP_ENTRY{AfxEntryReflectCommand, 0, static_cast<UINT>(static_cast<WORD>(code)), 0, 0xFFFF,         \
                     nullptr, AFX_MSGCALLER(afxmsgmap::CallBool(target, &ThisClass::memberFxn))},
// The handler gets the header and the result pointer as with ON_NOTIFY; no id is passed, since the
// range covers every id.
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                                   \
    AFX_MSGMAP_ENTRY{AfxEntryReflectNotify, 0, static_cast<UINT>(static_cast<WORD>(code)), 0, 0xFFFF,          \
                     nullptr, AFX_MSGCALLER(afxmsgmap::CallNotify(target, &ThisClass::memberFxn, call))},
// Same shape as ON_NOTIFY_REFLECT, except that the handler's BOOL becomes the answer.
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                                                                \
    AFX_MSGMAP_ENTRY{AfxEntryReflectNotify, 0, static_cast<UINT>(static_cast<WORD>(code)), 0, 0xFFFF,          \
                     nullptr, AFX_MSGCALLER(afxmsgmap::CallNotifyBool(target, &ThisClass::memberFxn, call))},

// Window messages by number: LRESULT memberFxn(WPARAM, LPARAM). The
// registered form reads the message number from a variable when it is looked
// up (RegisterWindowMessage fills it at run time).
#define ON_MESSAGE(message, memberFxn)                                                                       \
    AFX_MSGMAP_ENTRY{AfxEntryMessage, (message), 0, 0, 0, nullptr,                                           \
                     AFX_MSGCALLER(afxmsgmap::CallMessage(target, &ThisClass::memberFxn, call))},
// The entry stores the variable's address, not its value, so the variable must outlive the map,
// which is static. The message field stays 0.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                                   \
    AFX_MSGMAP_ENTRY{AfxEntryRegistered, 0, 0, 0, 0, &(nMessageVariable),                                    \
                     AFX_MSGCALLER(afxmsgmap::CallMessage(target, &ThisClass::memberFxn, call))},

// Standard window messages: documentation of CWnd's virtual handlers.
#define AFX_ON_WM(message, handler)                                                                          \
    AFX_MSGMAP_ENTRY{AfxEntryDocumented, (message), 0, 0, 0, nullptr,                                        \
                     (static_cast<void>(sizeof(&ThisClass::handler)), nullptr)},
// Entries of this kind carry no caller. The sizeof of the member pointer is never evaluated; it
// only makes a misspelled or missing handler fail to compile, and the comma then yields nullptr.
// For example, ON_WM_SIZE() records WM_SIZE and checks that ThisClass has OnSize.
#define ON_WM_CREATE() AFX_ON_WM(WM_CREATE, OnCreate)
#define ON_WM_DESTROY() AFX_ON_WM(WM_DESTROY, OnDestroy)
#define ON_WM_NCDESTROY() AFX_ON_WM(WM_NCDESTROY, OnNcDestroy)
#define ON_WM_CLOSE() AFX_ON_WM(WM_CLOSE, OnClose)
#define ON_WM_TIMER() AFX_ON_WM(WM_TIMER, OnTimer)
#define ON_WM_COPYDATA() AFX_ON_WM(WM_COPYDATA, OnCopyData)
#define ON_WM_SIZE() AFX_ON_WM(WM_SIZE, OnSize)
#define ON_WM_MOVE() AFX_ON_WM(WM_MOVE, OnMove)
#define ON_WM_SHOWWINDOW() AFX_ON_WM(WM_SHOWWINDOW, OnShowWindow)
#define ON_WM_WINDOWPOSCHANGING() AFX_ON_WM(WM_WINDOWPOSCHANGING, OnWindowPosChanging)
#define ON_WM_WINDOWPOSCHANGED() AFX_ON_WM(WM_WINDOWPOSCHANGED, OnWindowPosChanged)
#define ON_WM_PAINT() AFX_ON_WM(WM_PAINT, OnPaint)
#define ON_WM_ERASEBKGND() AFX_ON_WM(WM_ERASEBKGND, OnEraseBkgnd)
#define ON_WM_ACTIVATE() AFX_ON_WM(WM_ACTIVATE, OnActivate)
#define ON_WM_MOUSEACTIVATE() AFX_ON_WM(WM_MOUSEACTIVATE, OnMouseActivate)
#define ON_WM_ENABLE() AFX_ON_WM(WM_ENABLE, OnEnable)
#define ON_WM_SETFOCUS() AFX_ON_WM(WM_SETFOCUS, OnSetFocus)
#define ON_WM_KILLFOCUS() AFX_ON_WM(WM_KILLFOCUS, OnKillFocus)
#define ON_WM_SETCURSOR() AFX_ON_WM(WM_SETCURSOR, OnSetCursor)
#define ON_WM_MOUSEMOVE() AFX_ON_WM(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_MOUSELEAVE() AFX_ON_WM(WM_MOUSELEAVE, OnMouseLeave)
#define ON_WM_MOUSEWHEEL() AFX_ON_WM(WM_MOUSEWHEEL, OnMouseWheel)
#define ON_WM_LBUTTONDOWN() AFX_ON_WM(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_ON_WM(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_ON_WM(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_ON_WM(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_ON_WM(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_ON_WM(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_ON_WM(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_ON_WM(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_KEYDOWN() AFX_ON_WM(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_ON_WM(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() AFX_ON_WM(WM_CHAR, OnChar)
#define ON_WM_CAPTURECHANGED() AFX_ON_WM(WM_CAPTURECHANGED, OnCaptureChanged)
#define ON_WM_CANCELMODE() AFX_ON_WM(WM_CANCELMODE, OnCancelMode)
#define ON_WM_SYSCOLORCHANGE() AFX_ON_WM(WM_SYSCOLORCHANGE, OnSysColorChange)
#define ON_WM_CONTEXTMENU() AFX_ON_WM(WM_CONTEXTMENU, OnContextMenu)
// Records WM_CTLCOLORSTATIC as its only message number; the other WM_CTLCOLOR messages get no
// entry from it.
#define ON_WM_CTLCOLOR() AFX_ON_WM(WM_CTLCOLORSTATIC, OnCtlColor)
#define ON_WM_DRAWITEM() AFX_ON_WM(WM_DRAWITEM, OnDrawItem)
#define ON_WM_MEASUREITEM() AFX_ON_WM(WM_MEASUREITEM, OnMeasureItem)
#define ON_WM_GETDLGCODE() AFX_ON_WM(WM_GETDLGCODE, OnGetDlgCode)
// Reflected to the control's own class: its CtlColor, DrawItem, MeasureItem.
#define ON_WM_CTLCOLOR_REFLECT() AFX_ON_WM(WM_REFLECT_BASE + WM_CTLCOLORSTATIC, CtlColor)
// A reflected number is WM_REFLECT_BASE plus the original message, and the check names the
// control's handler without the On prefix.
#define ON_WM_DRAWITEM_REFLECT() AFX_ON_WM(WM_REFLECT_BASE + WM_DRAWITEM, DrawItem)
#define ON_WM_MEASUREITEM_REFLECT() AFX_ON_WM(WM_REFLECT_BASE + WM_MEASUREITEM, MeasureItem)
