#pragma once
// The engine's one registry of loaded files: pictures, palettes, script texts
// and raw files registered under a name, found again by a numeric id made from
// the name's hashes, loaded on demand and freed when the engine's last user
// goes. It also owns the shared markup font, tracked memory blocks, the named
// palettes, the sound samples of the sound player, the script host pointer and
// the issuer of unique ids.

#include <cstdio>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ImageDecoder.h"
#include "engine/ImageInfo.h"
#include "engine/PaletteRecord.h"
#include "platform/base/Sync.h"
#include "platform/base/Types.h"
#include "platform/user/UserTypes.h"

class CMarkupFont;
class ScriptHostApi;

// Record flags.
#define RES_PACKAGE 0x04  // the data lives in a package file, at the record's offset
#define RES_RESIDENT 0x10 // loaded at registration; cleared when the data is freed

// The longest path, name or folder the manager takes (a 260-byte field with
// its NUL); longer ones are refused with a log line.
constexpr size_t kMaxResourcePath = 259;

// A loaded sound sample (0: none).
typedef DWORD HSAMPLE;

struct ResourceRecord {
    DWORD dwKey = 0;    // the hash under which the record is stored: the resource id
    DWORD dwCheck1 = 0; // the other two hashes of the key string
    DWORD dwCheck2 = 0;
    DWORD dwExtHash = 0;  // RSHash of the lower-cased extension with its dot
    DWORD dwTypeHash = 0; // RSHash of the type string
    DWORD dwFlags = 0;    // RES_PACKAGE, RES_RESIDENT
    std::string strPath;  // the file to read
    DWORD dwOffset = 0;   // into the file (0 for a plain file)
    DWORD dwSize = 0;     // bytes to read (0: the whole file; set on the first read)
    void* pData = nullptr; // ImageInfo for pictures, else the bytes (with a NUL after them)
};

// Frees a tracked block; null means delete[] of the bytes.
typedef void (*MemResFreeFn)(void* block);

struct MemResBlock {
    void* pBlock = nullptr;
    DWORD dwSize = 0;
    MemResFreeFn pfnFree = nullptr;
};

// Frees one record's data (the manager's free function).
class ResourceManager;
typedef void (*ResourceFreeFn)(ResourceManager* manager, ResourceRecord* record);

// What a fatal resource error does besides logging and releasing: show the
// box and end the process. Tests replace both (an exit inside a test would end
// the run as a success); a replaced exit returns, and the failing operation
// then answers null or 0.
struct ResourceFatalSeam {
    void (*showBox)(const char* text) = nullptr; // the box's whole text
    void (*exitProcess)(int code) = nullptr;
};

class ResourceManager {
public:
    static constexpr DWORD kFirstUniqueId = 19840323;

    // The one instance, built on the first call.
    static ResourceManager* GetInstance();

    virtual ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // ---- Life.
    void AddUser();
    // Above 1 only lowers the count; otherwise releases everything.
    void ReleaseUser();
    int GetUserCount() const { return m_nUsers; }
    // folder should end with a backslash; refused (false, log line) when longer
    // than kMaxResourcePath.
    bool SetBaseDir(const char* folder);
    const char* GetBaseDir() const { return m_strBaseDir.c_str(); }
    // The engine's script host (null: none); script resources are handed to it.
    void SetScriptHost(ScriptHostApi* host) { m_pScriptHost = host; }
    ScriptHostApi* GetScriptHost() const { return m_pScriptHost; }
    // The shared markup font.
    CMarkupFont* GetMarkupFont() const { return m_pMarkupFont.get(); }

    // ---- Registration and lookup.
    // Registers file under name (null: its file title) + type. preload loads
    // now; prefixBase 1 puts the base folder in front and lower-cases the path.
    DWORD Register(const char* file, const char* name, const char* type, int preload, int prefixBase);
    DWORD AddRecord(const char* keyString, const char* path, DWORD flags, DWORD typeHash, DWORD extHash,
                    DWORD offset, DWORD size);
    DWORD FindByName(const char* keyString) const;
    DWORD FindImageIdByName(const char* name) const;
    // Both load the record's data first: a picture, script or palette that
    // cannot be loaded is a fatal error (null after the seam's exit); a file
    // of another kind that cannot be read leaves the record with null data.
    ResourceRecord* GetRecord(DWORD id);
    ResourceRecord* GetRecordByName(const char* keyString);
    void* GetData(DWORD id);
    void* GetDataByName(const char* keyString);
    ImageInfo* GetImageInfo(DWORD id) { return static_cast<ImageInfo*>(GetData(id)); }
    ImageInfo* GetImageInfoByName(const char* name);
    void FreeData(DWORD id);
    void RemoveRecord(DWORD id);
    PaletteRecord* FindPalette(const char* name);
    HCURSOR FindCursor(const char* name) const;

    // Loads a record's data by its type; true on success (or data present),
    // false with a log line otherwise.
    bool LoadData(ResourceRecord* record);
    // Builds the record's ImageInfo from its picture file.
    bool DecodeImage(ResourceRecord* record);
    // Reads the bytes of a record's file (size + 1 bytes, NUL after them);
    // null with a log line when the file cannot be read. *size is set on the
    // first read.
    BYTE* ReadResourceBytes(const std::string& path, DWORD flags, DWORD offset, DWORD* size);

    // Counters for the statistics line.
    DWORD GetRecordCount() const { return static_cast<DWORD>(m_records.size()); }
    DWORD GetPaletteCount() const { return static_cast<DWORD>(m_palettes.size()); }
    DWORD GetMemResBytes() const;
    DWORD GetSampleCount() const { return static_cast<DWORD>(m_samples.size()); }

    // ---- Tracked memory.
    // A zeroed tracked block of size bytes; null (with the out-of-memory box
    // and a quit) when it cannot be allocated.
    void* NewMemRes(DWORD size, MemResFreeFn freeFn);
    // Frees a tracked block and answers its size; an untracked pointer is
    // deleted and answers 0.
    DWORD FreeMemRes(void* block);

    // ---- Unique ids.
    DWORD NewUniqueId();

    // ---- Sound samples (the sound player's side).
    // Starts the platform's sample mixer; the module stands for the loaded
    // audio library (null when the mixer cannot start).
    HMODULE LoadBass();
    void UnloadBass();
    bool IsBassLoaded() const { return (m_dwBassFlags & kBassLoaded) != 0; }
    // Whether the library plays samples at a given volume (the older interface).
    bool HasBassVolumeInterface() const { return (m_dwBassFlags & kBassVolumeInterface) != 0; }
    HSAMPLE FindSample(const char* name) const;
    HSAMPLE LoadSampleFile(const char* name);
    HSAMPLE LoadSampleFromResource(int resourceId, const char* key, const char* type);

    // ---- Fatal errors.
    // Logs, shows the box, releases everything and ends the process (through
    // the seam).
    void FailFatal(const char* what);
    // Replaces the box and the exit; a seam with null members restores the
    // defaults. Answers the seam in place before.
    static ResourceFatalSeam SetFatalSeam(const ResourceFatalSeam& seam);

    void SetFreeFunction(ResourceFreeFn fn) { m_pfnFreeData = fn != nullptr ? fn : &DefaultFreeData; }
    static void DefaultFreeData(ResourceManager* manager, ResourceRecord* record);

    static constexpr DWORD kBassLoaded = 1;
    static constexpr DWORD kBassVolumeInterface = 2;
    // At most this many playbacks of one sample at a time; one more takes over
    // the one that has played longest.
    static constexpr int kSamplePlaybacks = 3;

private:
    ResourceManager();

    void ReleaseAll();
    ResourceRecord* FindRecordByName(const char* keyString);
    bool LoadScriptData(ResourceRecord* record);
    bool LoadPaletteData(ResourceRecord* record);
    HSAMPLE CacheSample(const std::string& key, HSAMPLE sample);
    HSAMPLE LoadSampleFromRecord(const std::string& title);

    std::map<DWORD, ResourceRecord> m_records;
    std::map<DWORD, ResourceRecord>::iterator m_lastFound = m_records.end();
    std::map<DWORD, DWORD> m_extensions; // RSHash(extension) -> RSHash(type string)
    std::map<std::string, FILE*> m_packageFiles;
    std::map<std::string, HSAMPLE> m_samples;
    std::list<MemResBlock> m_memBlocks; // newest first
    std::map<std::string, PaletteRecord> m_palettes;
    std::map<std::string, HCURSOR> m_cursors;
    std::vector<DWORD> m_uniqueIds;
    std::unique_ptr<CMarkupFont> m_pMarkupFont;
    std::string m_strBaseDir;
    ScriptHostApi* m_pScriptHost = nullptr;
    int m_nUsers = 0;
    HMODULE m_hBass = nullptr;
    DWORD m_dwBassFlags = 0;
    CRITICAL_SECTION m_lock;
    int m_nLockHeld = 0;
    ResourceFreeFn m_pfnFreeData = &DefaultFreeData;
};

// Tracked memory of the one manager (ResourceManager::NewMemRes).
inline void* NewMemRes(DWORD size, MemResFreeFn freeFn) {
    return ResourceManager::GetInstance()->NewMemRes(size, freeFn);
}
