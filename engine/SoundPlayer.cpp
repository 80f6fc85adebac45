/*
 * Drives music through MCI command strings built around the quoted stored path. Effects go through
 * samples that the resource manager loads and caches, with the platform's PlaySound functions as
 * the fallback when the mixer did not start. PlayMusic does nothing until OpenMusic has run.
 * PlayMusic always marks the music as looping, and Poll, counting down calls, asks MCI for the
 * mode and restarts the track from its start once it reports stopped. Mute silences effects only;
 * music ignores it.
 */
#include "engine/SoundPlayer.h"

#include <cstring>
#include <vector>

#include "engine/EngineLog.h"
#include "platform/base/ShortPath.h"
#include "platform/res/Resources.h"
#include "platform/sound/Mci.h"
#include "platform/sound/PlaySound.h"
#include "platform/sound/Samples.h"

namespace {

// MCI reads a path with blanks as several words unless it is quoted.
std::string QuotedPath(const std::string& path) {
    return "\"" + path + "\"";
}

// SND_NOSTOP leaves a sound that is already playing alone, and SND_ASYNC returns at once.
constexpr UINT kEffectFlags = SND_FILENAME | SND_NOSTOP | SND_ASYNC;

} // namespace

bool SoundPlayer::SetSoundDir(const char* folder) {
    std::string text = folder != nullptr ? folder : "";
    // An oversized folder leaves the previous folder in place.
    if (text.size() > kMaxResourcePath) {
        WriteLog("音效目录过长(%u字节),未设置:%.64s...", static_cast<unsigned>(text.size()), text.c_str());
        return false;
    }
    m_strSoundDir = text;
    return true;
}

DWORD SoundPlayer::SendMci(const std::string& command) {
    // The reply is cleared first, so a failed command leaves no earlier reply for Poll to compare.
    m_szReply[0] = '\0';
    return mciSendStringA(command.c_str(), m_szReply, sizeof m_szReply, nullptr);
}

void SoundPlayer::OpenMusic(const char* fileName) {
    if (m_bOpened)
        CloseMusic();
    // A null file name leaves just the folder.
    std::string path = m_strSoundDir + (fileName != nullptr ? fileName : "");
    if (path.size() > kMaxResourcePath) {
        WriteLog("音乐路径过长(%u字节),未打开:%.64s...", static_cast<unsigned>(path.size()), path.c_str());
        return;
    }
    // The short form when the file system has one; the long path otherwise.
    std::vector<char> shortPath(kMaxResourcePath + 1);
    // GetShortPathNameA answers the length without its terminator on success, the needed size when
    // the buffer is too small, and 0 on failure; only the first case is used.
    DWORD length = GetShortPathNameA(path.c_str(), shortPath.data(), static_cast<DWORD>(shortPath.size()));
    m_strMusicPath = length > 0 && length < shortPath.size() ? std::string(shortPath.data(), length) : path;
    SendMci("open " + QuotedPath(m_strMusicPath));
    // m_bOpened is set whatever MCI answered, so CloseMusic later sends close in every case.
    m_bOpened = true;
}

void SoundPlayer::PlayMusic() {
    if (!m_bOpened)
        return;
    SendMci("play " + QuotedPath(m_strMusicPath));
    m_bPlaying = true;
    m_bLoop = true;
    // Restarting the countdown gives the track a full period of polls before its status is first
    // asked.
    m_nPollCountdown = m_nPollPeriod;
}

void SoundPlayer::CloseMusic() {
    if (!m_bOpened)
        return;
    SendMci("close " + QuotedPath(m_strMusicPath));
    m_bOpened = false;
    m_bPlaying = false;
    m_bLoop = false;
}

void SoundPlayer::RewindMusic() {
    SendMci("seek " + QuotedPath(m_strMusicPath) + " to start");
}

void SoundPlayer::Poll() {
    if (!m_bPlaying || !m_bLoop)
        return;
    // With a period of 100, the countdown runs from 100 to 0 over 100 calls, and the status is
    // asked on the 101st.
    if (m_nPollCountdown > 0) {
        --m_nPollCountdown;
        return;
    }
    m_nPollCountdown = m_nPollPeriod;
    m_dwLastStatus = SendMci("status " + QuotedPath(m_strMusicPath) + " mode");
    if (strcmp(m_szReply, "stopped") == 0) {
        // m_bPlaying is cleared first; PlayMusic sets it again and restarts the countdown, and the
        // seek before it makes the replay begin at the top of the track.
        m_bPlaying = false;
        RewindMusic();
        PlayMusic();
    }
}

bool SoundPlayer::InitBass() {
    // Readiness mirrors whether the resource manager could start the mixer.
    m_bBassReady = ResourceManager::GetInstance()->LoadBass() != nullptr;
    return m_bBassReady;
}

void SoundPlayer::Shutdown() {
    CloseMusic();
    // The mixer itself is not unloaded here; only this player stops using it.
    m_bBassReady = false;
}

HSAMPLE SoundPlayer::GetSample(const char* name) {
    if (!m_bBassReady || name == nullptr)
        return 0;
    ResourceManager* manager = ResourceManager::GetInstance();
    HSAMPLE sample = manager->FindSample(name);
    // On a cache miss the sample is loaded by name, and LoadSampleFile caches what it loads, so
    // later calls find it.
    return sample != 0 ? sample : manager->LoadSampleFile(name);
}

void SoundPlayer::PlaySample(HSAMPLE sample) {
    if (sample == 0)
        return;
    // Without the volume interface a playback starts at full volume.
    bool atVolume = ResourceManager::GetInstance()->HasBassVolumeInterface();
    // m_nVolume is kept within 0-100 by SetVolume.
    platform::sound::PlaySample(sample, atVolume ? m_nVolume : 100);
}

void SoundPlayer::PlayEffectFile(const char* path) {
    if (m_bMute || path == nullptr)
        return;
    if (m_bBassReady)
        PlaySample(GetSample(path));
    else
        sndPlaySoundA(path, kEffectFlags);
}

void SoundPlayer::PlayEffect(const char* name) {
    if (m_bMute || name == nullptr)
        return;
    // The name is joined straight to the folder, which relies on the folder ending with a
    // backslash.
    std::string file = m_strSoundDir + name;
    if (m_bBassReady)
        PlaySample(GetSample(file.c_str()));
    else
        sndPlaySoundA(file.c_str(), kEffectFlags);
}

void SoundPlayer::PlaySystemSound(int resourceId, const char* resourceType) {
    if (m_bMute)
        return;
    const char* type = resourceType != nullptr ? resourceType : "";
    if (!m_bBassReady) {
        // Without the mixer, the resource id is played directly and resourceType is not used.
        PlaySoundA(MAKEINTRESOURCE(resourceId), nullptr, SND_RESOURCE | SND_NOSTOP | SND_ASYNC);
        return;
    }
    // The key joins id and type, so the same id under two types is cached apart; id 7 with type
    // "WAVE" gives 系统音效7WAVE.sound.
    std::string key = "系统音效" + std::to_string(resourceId) + type + ".sound";
    ResourceManager* manager = ResourceManager::GetInstance();
    HSAMPLE sample = manager->FindSample(key.c_str());
    if (sample == 0)
        sample = manager->LoadSampleFromResource(resourceId, key.c_str(), resourceType);
    PlaySample(sample);
}
