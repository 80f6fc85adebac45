#include "app/MJGameAppEx.h"

#include "client/GamePaths.h"
#include "client/GameUtil.h"

IMPLEMENT_DYNAMIC(CMJGameAppEx, CGameApp)

namespace {

constexpr char kSection[] = "GAMESET";

void WriteIniInt(const std::string& ini, LPCSTR key, int value) {
    WritePrivateProfileString(kSection, key, FormatInt(value).c_str(), ini.c_str());
}

} // namespace

CMJGameAppEx::CMJGameAppEx() : CGameApp("Qorv", 31103, 14, 0) {}

BOOL CMJGameAppEx::InitInstance() {
    LoadSettings();
    return CGameApp::InitInstance();
}

int CMJGameAppEx::ExitInstance() {
    SaveSettings();
    return CGameApp::ExitInstance();
}

void CMJGameAppEx::LoadSettings() {
    const std::string ini = GetGameIniPath(m_strShortName.c_str());
    m_nQuickCatch = static_cast<int>(GetPrivateProfileInt(kSection, "QuickCatch", 1, ini.c_str()));
    m_nSilence = static_cast<int>(GetPrivateProfileInt(kSection, "Silence", 0, ini.c_str()));
    m_nRejectKanPaiAsk = static_cast<int>(GetPrivateProfileInt(kSection, "RejectKanPaiAsk", 0, ini.c_str()));
    m_nLanguage = static_cast<int>(GetPrivateProfileInt(kSection, "Language", 0, ini.c_str()));
}

void CMJGameAppEx::SaveSettings() {
    const std::string ini = GetGameIniPath(m_strShortName.c_str());
    WriteIniInt(ini, "QuickCatch", m_nQuickCatch);
    WriteIniInt(ini, "Silence", m_nSilence);
    WriteIniInt(ini, "RejectKanPaiAsk", m_nRejectKanPaiAsk);
    WriteIniInt(ini, "Language", m_nLanguage);
}

BOOL CMJGameAppEx::IsQuickCatch() {
    return m_nQuickCatch ? TRUE : FALSE;
}

BYTE* CMJGameAppEx::GetGameDataBuffer() {
    return m_gameData;
}

void CMJGameAppEx::PlaySoundRes(UINT nSoundId, DWORD dwFlags) {
    if (IsSilent())
        return;
    PlaySoundResourceEx(nSoundId, dwFlags);
}

BOOL CMJGameAppEx::IsSilent() {
    return m_nSilence;
}
