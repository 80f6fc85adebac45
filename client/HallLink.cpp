/*
 * Carries the client's messages to the hall and checks the records coming back. Sends go through
 * SendMessageTimeout, so a hall that does not answer holds the client no longer than the timeout,
 * and enciphered codes pass through HallCipher. QueryHallSign registers a pending entry under a
 * token, posts the query and waits on its event; OnSignReply fills the entry and sets the event.
 * Both take m_lock, and entries stay until the destructor.
 */
#include "client/HallLink.h"

#include "client/HallCipher.h"
#include "net/VxlLog.h"

namespace {

// The least size of the deciphered record of each enciphered code; 0 for a
// code that carries no record of this client's layout.
size_t MinimumRecordSize(DWORD code) {
    // A deciphered record shorter than this for its code is refused before any decoding reads past
    // its end.
    switch (code) {
    case HALL_CODE_LOOKER_JOINED:
        return UserRecord::kSize;
    case HALL_CODE_PLAYER_LEFT:
        return PlayerLeftRecord::kSize;
    case HALL_CODE_SIGN_REPLY:
        return SignReply::kSize;
    default:
        // The snapshot checks its own counts (RoomSnapshot.h); codes 7 and 13
        // belong to the product.
        return 0;
    }
}

// Only these codes are accepted as incoming; codes the client itself sends, such as 2, 5 and 11,
// are refused by ReceiveHallRecord.
bool IsEncipheredCode(DWORD code) {
    switch (code) {
    case HALL_CODE_SNAPSHOT:
    case HALL_CODE_LOOKER_JOINED:
    case HALL_CODE_PLAYER_LEFT:
    case HALL_CODE_PRODUCT:
    case HALL_CODE_13:
    case HALL_CODE_SIGN_REPLY:
        return true;
    default:
        return false;
    }
}

} // namespace

CHallLink::~CHallLink() {
    std::lock_guard<std::mutex> guard(m_lock);
    // Only queries still waiting hold an event; QueryHallSign sets it to null when its wait ends.
    for (auto& [token, pending] : m_pending)
        if (pending->event)
            CloseHandle(pending->event);
    m_pending.clear();
}

BOOL CHallLink::SendCopyData(HWND to, WPARAM wParam, DWORD code, const std::vector<BYTE>& block, UINT timeoutMs,
                             DWORD_PTR* answer) {
    COPYDATASTRUCT data;
    data.dwData = code;
    data.cbData = static_cast<DWORD>(block.size());
    data.lpData = block.empty() ? nullptr : const_cast<BYTE*>(block.data());
    DWORD_PTR result = 0;
    const BOOL sent =
        SendMessageTimeout(to, WM_COPYDATA, wParam, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, timeoutMs, &result)
            ? TRUE
            : FALSE;
    // answer gets 0 when the send failed or timed out.
    if (answer)
        *answer = result;
    return sent;
}

BOOL CHallLink::AnnounceFrame(DWORD commThreadId, HWND mainWnd, HWND hallWnd, int tableNo, BOOL offline) {
    // The communication thread learns the target even offline or without a hall window.
    if (commThreadId)
        PostThreadMessage(commThreadId, HALL_COMM_SET_TARGET, reinterpret_cast<WPARAM>(mainWnd), 0);
    if (offline || !IsWindow(hallWnd))
        return FALSE;
    DWORD_PTR answer = 0;
    if (!SendMessageTimeout(hallWnd, HALL_MSG_ANNOUNCE, reinterpret_cast<WPARAM>(mainWnd),
                            static_cast<LPARAM>(tableNo), SMTO_NORMAL, kSendTimeoutMs, &answer)) {
        VxlLogPrintf("hall did not take the window announcement (error %u)", GetLastError());
        return FALSE;
    }
    return TRUE;
}

BOOL CHallLink::NotifyHallExit(HWND hallWnd, const ExitReport& report, BOOL offline, BOOL relaunch) {
    if (relaunch || offline || !IsWindow(hallWnd))
        return FALSE;
    // The exit report is the one record that goes out in plain form.
    std::vector<BYTE> block(ExitReport::kSize);
    report.Encode(block.data());
    const DWORD code = report.disconnectedInGame ? HALL_CODE_EXIT_BROKEN : HALL_CODE_EXIT;
    if (!SendCopyData(hallWnd, report.mainWnd, code, block)) {
        VxlLogPrintf("hall did not take the exit report (error %u)", GetLastError());
        return FALSE;
    }
    return TRUE;
}

BOOL CHallLink::AskHallOpenUrl(HWND hallWnd, const OpenUrlRecord& record) {
    if (!IsWindow(hallWnd))
        return TRUE;
    BYTE plain[OpenUrlRecord::kSize];
    record.Encode(plain);
    const std::vector<BYTE> block = EncipherHallRecord(plain, sizeof plain);
    if (!SendCopyData(hallWnd, record.mainWnd, HALL_CODE_OPEN_URL, block))
        VxlLogPrintf("hall did not take the page request (error %u)", GetLastError());
    return TRUE;
}

std::string CHallLink::QueryHallSign(HWND hallWnd, HWND bannerWnd, int userId, DWORD waitMs) {
    if (!IsWindow(hallWnd))
        return std::string();

    // Manual-reset and unset, so a reply that comes before the wait starts is still seen.
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (!event)
        return std::string();
    PendingQuery* pending = nullptr;
    DWORD token = 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Token 0 is skipped when the counter wraps, so every token is non-zero.
        token = m_nextToken++;
        if (m_nextToken == 0)
            m_nextToken = 1;
        auto entry = std::make_unique<PendingQuery>();
        entry->query.userId = userId;
        entry->event = event;
        pending = entry.get();
        // The entry is registered before the post so that a fast reply finds it; the raw pointer
        // stays valid because entries live until the destructor.
        m_pending[token] = std::move(entry);
    }

    bool answered = false;
    // The post returns at once; the reply arrives at the banner window on the communication thread
    // while this thread waits.
    if (PostMessage(hallWnd, HALL_MSG_SIGN_QUERY, reinterpret_cast<WPARAM>(bannerWnd), static_cast<LPARAM>(token)))
        answered = WaitForSingleObject(event, waitMs) == WAIT_OBJECT_0;
    else
        VxlLogPrintf("hall did not take the sign query (error %u)", GetLastError());

    // The reply handler sets the event under the lock, so once the event is
    // closed here no late reply can reach it; the query itself stays.
    std::lock_guard<std::mutex> guard(m_lock);
    CloseHandle(pending->event);
    pending->event = nullptr;
    // The query's signature as it stands, left unchanged if the reply named another user.
    return answered ? pending->query.signature : std::string();
}

BOOL CHallLink::OnSignReply(const COPYDATASTRUCT* data) {
    if (!data || data->dwData != HALL_CODE_SIGN_REPLY)
        return FALSE;
    std::vector<BYTE> block;
    // ReceiveHallRecord has ensured at least SignReply::kSize bytes for Decode.
    if (!ReceiveHallRecord(data, block))
        return FALSE;
    const SignReply reply = SignReply::Decode(block.data());

    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_pending.find(reply.queryToken);
    if (found == m_pending.end()) {
        VxlLogPrintf("hall sign reply for an unknown query %u ignored", reply.queryToken);
        return FALSE;
    }
    PendingQuery& pending = *found->second;
    if (reply.userId == pending.query.userId)
        pending.query.signature = reply.signature;
    // After the wait the event is null, so a late reply only stores the signature.
    if (pending.event)
        SetEvent(pending.event);
    return TRUE;
}

size_t CHallLink::PendingSignQueries() const {
    std::lock_guard<std::mutex> guard(m_lock);
    // Grows by one per query, as only the destructor removes entries.
    return m_pending.size();
}

BOOL CHallLink::ReceiveHallRecord(const COPYDATASTRUCT* data, std::vector<BYTE>& record) {
    record.clear();
    if (!data || !IsEncipheredCode(static_cast<DWORD>(data->dwData))) {
        VxlLogPrintf("hall record with code %lu is not one of ours", data ? static_cast<unsigned long>(data->dwData) : 0ul);
        return FALSE;
    }
    const DWORD code = static_cast<DWORD>(data->dwData);
    // Null data, a size of 0 or a size that is not a multiple of 16 fails here.
    if (!DecipherHallBlock(static_cast<const BYTE*>(data->lpData), data->cbData, record)) {
        VxlLogPrintf("hall record %u refused: %u bytes are not whole cipher blocks", code, data->cbData);
        return FALSE;
    }
    // Codes with a minimum of 0 pass at any deciphered size, at least 16 here; the log shows the
    // enciphered size.
    if (record.size() < MinimumRecordSize(code)) {
        VxlLogPrintf("hall record %u refused: %u bytes, shorter than its record", code, data->cbData);
        record.clear();
        return FALSE;
    }
    return TRUE;
}
