#pragma once
// CCmdTarget, the base of every object that handles commands (windows,
// documents, templates, threads and the application), and the message maps
// through which such classes name their handlers.
//
// A class declares DECLARE_MESSAGE_MAP() and lists its entries between
// BEGIN_MESSAGE_MAP(theClass, baseClass) and END_MESSAGE_MAP(). Lookups walk
// the most derived class's table first, then its base's, so a derived entry
// overrides a base entry for the same message, command or notification.
//
// Kinds of entries (the macros are in platform/classlib/MessageMap.h):
// - commands and control notifications (WM_COMMAND): ON_COMMAND,
//   ON_COMMAND_RANGE, ON_CONTROL, ON_CONTROL_RANGE, ON_BN_*, ON_EN_*, ON_CBN_*,
//   ON_LBN_*, ON_STN_*;
// - WM_NOTIFY notifications: ON_NOTIFY, ON_NOTIFY_RANGE;
// - notifications reflected back to the control that sent them:
//   ON_CONTROL_REFLECT(_EX), ON_NOTIFY_REFLECT(_EX);
// - any window message by number: ON_MESSAGE, ON_REGISTERED_MESSAGE. These
//   are looked up before CWnd's own dispatch, so they win over the virtual
//   handler of the same message;
// - ON_WM_CREATE(), ON_WM_TIMER(), ...: CWnd already sends every standard
//   window message to its virtual handler (OnCreate, OnTimer, ...), which a
//   class overrides; these entries only document the mapping and dispatch
//   nothing. Each names the handler it documents, so an ON_WM_ entry for a
//   message that CWnd has no virtual handler for does not compile.
//
// Commands are routed as the class library routes them (OnCmdMsg): a frame
// offers a command to its active view, which offers it to its document (and
// that to its template), then the frame itself, then the application.

#include "platform/classlib/Object.h"
#include "platform/controls/Notify.h"
#include "platform/user/UserTypes.h"

class CCmdTarget;

// OnCmdMsg's code: a WM_COMMAND notification code (high word 0; CN_COMMAND
// for menus and accelerators), or the code of a WM_NOTIFY or a reflected
// message with the message in the high word.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI (-1)

// What a WM_NOTIFY handler gets through OnCmdMsg's pExtra.
struct AFX_NOTIFY {
    LRESULT* pResult = nullptr;
    NMHDR* pNMHDR = nullptr;  // the notification's record (NMHDR and what follows)
};

// Filled by OnCmdMsg when it is asked only whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
    const struct AFX_MSGMAP_ENTRY* pEntry = nullptr;
};

// The arguments of one call of a message-map handler.
struct AFX_MSGCALL {
    UINT nID = 0;           // command or control id
    WPARAM wParam = 0;      // of a window message
    LPARAM lParam = 0;
    void* pNMHDR = nullptr; // of a notification
    LRESULT* pResult = nullptr;
};

// Calls a handler with the arguments of its kind. For commands and
// notifications the answer is TRUE when the command counts as handled (the
// _EX kinds pass on what the handler answered); for window messages it is the
// message's result.
typedef LRESULT (*AFX_PMSGCALL)(CCmdTarget* pTarget, const AFX_MSGCALL& call);

enum AfxEntryKind : UINT {
    AfxEntryEnd = 0,
    AfxEntryDocumented,  // ON_WM_*: documents a virtual handler, dispatches nothing
    AfxEntryMessage,     // ON_MESSAGE
    AfxEntryRegistered,  // ON_REGISTERED_MESSAGE
    AfxEntryCommand,     // WM_COMMAND by id range and notification code
    AfxEntryNotify,      // WM_NOTIFY by id range and notification code
    AfxEntryReflectCommand,
    AfxEntryReflectNotify,
};

struct AFX_MSGMAP_ENTRY {
    UINT nKind = AfxEntryEnd;
    UINT nMessage = 0;       // a window message (AfxEntryMessage, AfxEntryDocumented)
    UINT nCode = 0;          // a notification code (16 bits, as OnCmdMsg passes it)
    UINT nID = 0;            // first id of the range
    UINT nLastID = 0;        // last id of the range
    const UINT* pnRegisteredMessage = nullptr;
    AFX_PMSGCALL pfn = nullptr;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                                                                                \
protected:                                                                                                   \
    static const AFX_MSGMAP* GetThisMessageMap();                                                            \
    const AFX_MSGMAP* GetMessageMap() const override;                                                        \
                                                                                                             \
private:

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;

    // Offers a command (nCode CN_COMMAND or a control's notification code),
    // a notification (MAKELONG(code, WM_NOTIFY)) or a reflected one
    // (MAKELONG(code, WM_REFLECT_BASE + WM_COMMAND or WM_NOTIFY)) to this
    // object's message map. With pHandlerInfo the handler is only looked up.
    // Routing classes (frames, views, documents) override it to offer the
    // command to other objects too. TRUE when handled.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The entry of a window message (ON_MESSAGE, ON_REGISTERED_MESSAGE) in
    // this object's maps, most derived first; null when there is none.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message) const;

    // The wait cursor, counted for the whole application.
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};
