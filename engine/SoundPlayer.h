#pragma once
// The engine's sound: background music through the platform's MCI strings and
// effects through its sample mixer (or the plain sound functions when the
// mixer cannot start). One player is embedded in the object manager; the
// samples it plays are cached by the resource manager.

#include <string>

#include "engine/ResourceManager.h"
#include "platform/base/Types.h"

class SoundPlayer {
public:
    // ---- Sound player.
    static constexpr int kPollPeriod = 100;    // status asked on every 101st poll
    static constexpr int kDefaultVolume = 50;  // effects' volume, 0-100
    static constexpr size_t kReplySize = 260;  // MCI reply buffer

    // The folder of named effects and of the music, ending with a backslash;
    // refused (false, log line) when longer than kMaxResourcePath.
    bool SetSoundDir(const char* folder);
    const char* GetSoundDir() const { return m_strSoundDir.c_str(); }

    // Closes open music, then opens sound folder + file.
    void OpenMusic(const char* fileName);
    void PlayMusic();
    void CloseMusic();
    void RewindMusic();
    // Restarts looping music that has stopped; called on every pump.
    void Poll();

    // Starts the sample mixer; false leaves every effect to the plain sound
    // functions.
    bool InitBass();
    void Shutdown();
    void PlayEffectFile(const char* path);
    void PlayEffect(const char* name);
    void PlaySystemSound(int resourceId, const char* resourceType);
    HSAMPLE GetSample(const char* name);
    void PlaySample(HSAMPLE sample);

    void SetMute(BOOL mute) { m_bMute = mute; }
    BOOL IsMuted() const { return m_bMute; }
    void SetVolume(int volume) { m_nVolume = volume < 0 ? 0 : (volume > 100 ? 100 : volume); }
    int GetVolume() const { return m_nVolume; }
    bool IsMusicOpened() const { return m_bOpened; }
    bool IsMusicPlaying() const { return m_bPlaying; }
    bool IsLooping() const { return m_bLoop; }
    bool IsBassReady() const { return m_bBassReady; }
    const std::string& GetMusicPath() const { return m_strMusicPath; }
    DWORD GetLastStatus() const { return m_dwLastStatus; }

private:
    DWORD SendMci(const std::string& command);

    char m_szReply[kReplySize] = {};
    bool m_bOpened = false;
    bool m_bPlaying = false;
    bool m_bLoop = false;
    int m_nVolume = kDefaultVolume;
    int m_nPollPeriod = kPollPeriod;
    int m_nPollCountdown = 0;
    DWORD m_dwLastStatus = 0;
    BOOL m_bMute = FALSE;
    std::string m_strMusicPath; // short form of sound folder + file name
    std::string m_strSoundDir;
    bool m_bBassReady = false;
    // ---- End of the sound player.
};
