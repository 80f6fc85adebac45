/*
 * Runs the product's application with a scripted player at the table. The watched session passes
 * each request sent and each answer to the player, and a thread timer ticks the player when the
 * environment asks for a mode other than off.
 */
#include "tools/player/DrivenApp.h"

CDrivenApp::~CDrivenApp() { StopPlayer(); }

BOOL CDrivenApp::InitInstance() {
    m_watchedSession.Watch(
        [this](DWORD code, const BYTE* data, size_t length) {
            // Both callbacks test m_player, which is null when no player was asked for and after
            // StopPlayer.
            if (m_player)
                m_player->RequestSending(code, data, length);
        },
        [this](DWORD code, DWORD replyCode) {
            if (m_player)
                m_player->RequestAnswered(code, replyCode);
        });
    if (!CMJGameAppEx::InitInstance())
        return FALSE;
    PlayerSettings settings = PlayerSettings::FromEnvironment();
    if (settings.mode == PlayerSettings::Mode::Off)
        return TRUE;
    m_player = std::make_unique<ScriptedPlayer>(std::move(settings));
    m_timer = ::SetTimer(nullptr, 0, ScriptedPlayer::kTickMs, &CDrivenApp::OnPlayerTimer);
    return TRUE;
}

int CDrivenApp::ExitInstance() {
    StopPlayer();
    return CMJGameAppEx::ExitInstance();
}

void CALLBACK CDrivenApp::OnPlayerTimer(HWND, UINT, UINT_PTR, DWORD) {
    auto* app = dynamic_cast<CDrivenApp*>(AfxGetApp());
    if (app != nullptr && app->m_player)
        app->m_player->Tick();
}

// The timer is killed before the player is reset, so no tick can reach a destroyed player; a
// second call does nothing.
void CDrivenApp::StopPlayer() {
    if (m_timer != 0) {
        ::KillTimer(nullptr, m_timer);
        m_timer = 0;
    }
    m_player.reset();
}
