/*
 * Dispatches commands and notifications through static message maps. OnCmdMsg splits nCode into an
 * entry kind in the high word and a notification code in the low word. It then walks this class's
 * map and each base map in turn, calling or reporting the first entry whose kind, code and id
 * range all match. FindMessageEntry walks the same chain for plain and registered window messages.
 * The wait-cursor methods pass +1, -1 or 0 to AfxAppWaitCursor.
 */
#include "platform/classlib/CmdTarget.h"

#include "platform/classlib/WaitCursor.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace {

// The root map's only entry, which ends its list at once.
const AFX_MSGMAP_ENTRY g_noEntries[] = {AFX_MSGMAP_ENTRY{}};

// Which kind of entry handles an OnCmdMsg code; AfxEntryEnd for none.
UINT KindOfCode(int nCode) {
    // A high word of 0 means a command and WM_NOTIFY means a notification; the reflected forms
    // carry WM_REFLECT_BASE added to WM_COMMAND or WM_NOTIFY. Any other high word matches no
    // entry.
    switch (static_cast<UINT>(HIWORD(static_cast<DWORD>(nCode)))) {
    case 0:
        return AfxEntryCommand;
    case WM_NOTIFY:
        return AfxEntryNotify;
    case WM_REFLECT_BASE + WM_COMMAND:
        return AfxEntryReflectCommand;
    case WM_REFLECT_BASE + WM_NOTIFY:
        return AfxEntryReflectNotify;
    default:
        return AfxEntryEnd;
    }
}

bool Matches(const AFX_MSGMAP_ENTRY& entry, UINT kind, UINT nID, UINT code) {
    // The id range is inclusive, so an entry for a single id has nID equal to nLastID.
    return entry.nKind == kind && entry.nCode == code && entry.nID <= nID && nID <= entry.nLastID;
}

} // namespace

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    // No base map, so every walk up the chain ends here.
    static const AFX_MSGMAP messageMap = {nullptr, &g_noEntries[0]};
    return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // Update requests (CN_UPDATE_COMMAND_UI) have no entries in this library.
    const UINT kind = nCode == CN_UPDATE_COMMAND_UI ? AfxEntryEnd : KindOfCode(nCode);
    if (kind == AfxEntryEnd)
        return FALSE;
    const UINT code = LOWORD(static_cast<DWORD>(nCode));
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->nKind != AfxEntryEnd; ++entry) {
            if (!Matches(*entry, kind, nID, code))
                continue;
            // With pHandlerInfo the handler is only looked up and reported, not called.
            if (pHandlerInfo) {
                pHandlerInfo->pTarget = this;
                pHandlerInfo->pEntry = entry;
                return TRUE;
            }
            AFX_MSGCALL call;
            call.nID = nID;
            if (kind == AfxEntryNotify || kind == AfxEntryReflectNotify) {
                // For notifications, pExtra carries the header and result pointers; without it,
                // both stay as AFX_MSGCALL leaves them.
                auto* notify = static_cast<AFX_NOTIFY*>(pExtra);
                if (notify) {
                    call.pNMHDR = notify->pNMHDR;
                    call.pResult = notify->pResult;
                }
            }
            // The handler may destroy this object: nothing below touches it.
            return entry->pfn(this, call) ? TRUE : FALSE;
        }
    }
    return FALSE;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->nKind != AfxEntryEnd; ++entry) {
            if (entry->nKind == AfxEntryMessage && entry->nMessage == message)
                return entry;
            // A registered entry whose message number is still 0 is skipped, so it can never match
            // message 0.
            if (entry->nKind == AfxEntryRegistered && entry->pnRegisteredMessage &&
                *entry->pnRegisteredMessage != 0 && *entry->pnRegisteredMessage == message)
                return entry;
        }
    }
    return nullptr;
}

void CCmdTarget::BeginWaitCursor() {
    // Raises the wait-cursor count by one; EndWaitCursor lowers it, and RestoreWaitCursor passes 0
    // to show the current state again.
    AfxAppWaitCursor(1);
}

void CCmdTarget::EndWaitCursor() {
    AfxAppWaitCursor(-1);
}

void CCmdTarget::RestoreWaitCursor() {
    AfxAppWaitCursor(0);
}
