// The sample side of the sound player: the audio library (here the
// platform's sample mixer) and the samples cached by name.
#include "engine/ResourceManager.h"

#include "engine/EngineLog.h"
#include "engine/EngineUtil.h"
#include "platform/res/Resources.h"
#include "platform/sound/Samples.h"

namespace {

// The mixer is part of the program, so the module that stands for the loaded
// library is one of ours; it is never handed to FreeLibrary.
char g_mixerModule;

HMODULE MixerModule() {
    return reinterpret_cast<HMODULE>(&g_mixerModule);
}

// The mixer plays each sample at a volume of its own, as the library's older
// sample interface does; the player's volume word is therefore used.
constexpr bool kMixerPlaysAtVolume = true;

} // namespace

HMODULE ResourceManager::LoadBass() {
    if (m_dwBassFlags & kBassLoaded)
        return m_hBass;
    if (!platform::sound::InitSamples()) {
        WriteLog("音效混音器启动失败");
        return nullptr;
    }
    m_hBass = MixerModule();
    m_dwBassFlags = kBassLoaded | (kMixerPlaysAtVolume ? kBassVolumeInterface : 0);
    return m_hBass;
}

void ResourceManager::UnloadBass() {
    platform::sound::FreeSamples();
    m_hBass = nullptr;
    m_samples.clear();
    m_dwBassFlags &= ~kBassLoaded;
}

HSAMPLE ResourceManager::FindSample(const char* name) const {
    if (!(m_dwBassFlags & kBassLoaded) || name == nullptr)
        return 0;
    auto found = m_samples.find(name);
    return found != m_samples.end() ? found->second : 0;
}

HSAMPLE ResourceManager::CacheSample(const std::string& key, HSAMPLE sample) {
    if (sample != 0)
        m_samples[key] = sample;
    return sample;
}

// The sample of the registered sound resource title + ".sound"; its bytes are
// freed once the mixer holds its copy.
HSAMPLE ResourceManager::LoadSampleFromRecord(const std::string& title) {
    ResourceRecord* record = GetRecordByName((title + ".sound").c_str());
    if (record == nullptr || record->pData == nullptr)
        return 0;
    HSAMPLE sample = platform::sound::LoadSample(record->pData, record->dwSize, kSamplePlaybacks);
    FreeData(record->dwKey);
    return sample;
}

HSAMPLE ResourceManager::LoadSampleFile(const char* name) {
    if (name == nullptr || !(m_dwBassFlags & kBassLoaded))
        return 0;
    std::string ext = GetFileExtLower(name);
    HSAMPLE sample = 0;
    if (ext == ".wav" || ext == ".mp3" || ext == ".ogg" || ext == ".sound") {
        sample = platform::sound::LoadSampleFile(name, kSamplePlaybacks);
        if (sample == 0 && ext == ".sound")
            sample = LoadSampleFromRecord(GetFileTitle(name));
    } else if (ext.empty()) {
        sample = LoadSampleFromRecord(GetFileTitle(name));
    }
    return CacheSample(name, sample);
}

HSAMPLE ResourceManager::LoadSampleFromResource(int resourceId, const char* key, const char* type) {
    if (key == nullptr || !(m_dwBassFlags & kBassLoaded))
        return 0;
    HRSRC resource = FindResource(nullptr, MAKEINTRESOURCE(resourceId), type);
    if (resource == nullptr)
        return 0;
    HGLOBAL loaded = LoadResource(nullptr, resource);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    DWORD size = SizeofResource(nullptr, resource);
    if (bytes == nullptr || size == 0)
        return 0;
    return CacheSample(key, platform::sound::LoadSample(bytes, size, kSamplePlaybacks));
}
