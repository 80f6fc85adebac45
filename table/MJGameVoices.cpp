// The seats' voices: an action or a tile turned into a file of the seat's
// voice folder and played. Every seat speaks from its own folder, which the
// product's seat panel chooses by the player's sex and language; a missing
// folder or file simply makes no sound.
#include "table/MJGame.h"

#include <cstdio>
#include <string>

#include "client/GameApp.h"
#include "engine/EngineLog.h"
#include "table/MJGameApp.h"
#include "table/MJSeatPanel.h"

namespace {

// The voice of each action code; codes outside the table have no voice.
constexpr const char* kActionVoices[] = {
    "peng0", // 0  the own peng button
    "peng1", // 1  another seat calls peng
    "gang0", // 2  the own kong button
    "gang1", // 3  a concealed kong is laid
    "gang0", // 4  the own kong button
    "gang2", // 5  a seat calls kong
    "gang0", // 6
    "gang2", // 7  a seat calls kong
    "chi0",  // 8  the own chi button
    "chi1",  // 9  another seat calls chi
    "hu0",   // 10
    "hu1",   // 11
    "hua0",  // 12 the own flower
    "hua1",  // 13 a flower of any seat is replaced
};
constexpr int kActionVoiceCount = static_cast<int>(sizeof kActionVoices / sizeof kActionVoices[0]);

bool IsSilenced() {
    CGameApp* app = CGameApp::GetApp();
    return app != nullptr && app->IsSilent();
}

} // namespace

const char* CMJGame::GetVoiceName(int code) {
    return code >= 0 && code < kActionVoiceCount ? kActionVoices[code] : "";
}

std::string CMJGame::GetVoiceFolder(int seat) {
    CMJGameApp* app = GetMJGameApp();
    CMJSeatPanel* panel = app != nullptr ? app->GetSeatPanel() : nullptr;
    MJSeatEntry* entry = panel != nullptr ? panel->GetSeatEntry(seat) : nullptr;
    return entry != nullptr ? entry->voiceFolder : std::string();
}

int CMJGame::GetVoiceTileNumber(int tile) {
    return GetTileIndex(tile);
}

void CMJGame::PlayVoice(int seat, const char* name) {
    PlayVoiceFile(seat, std::string(name != nullptr ? name : "") + ".wav");
}

void CMJGame::PlayTileVoice(int seat, int tile) {
    char file[32];
    std::snprintf(file, sizeof file, "%d.wav", GetVoiceTileNumber(tile));
    PlayVoiceFile(seat, file);
}

void CMJGame::PlayVoiceFile(int seat, const std::string& fileName) {
    if (IsSilenced())
        return;
    const std::string path = GetVoiceFolder(seat) + fileName;
    if (path.size() > kMaxVoicePath) {
        WriteLog("语音路径过长(%u字节),不播放:%.64s...", static_cast<unsigned>(path.size()), path.c_str());
        return;
    }
    m_objectManager.GetSoundPlayer().PlayEffectFile(path.c_str());
}
