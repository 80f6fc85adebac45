/*
 * Keeps the engine's single registry of named resources. Each key string (name plus type) is
 * hashed three ways and stored under the first of three rotations whose key is free; the other two
 * hashes are checked on lookup. Register leads to AddRecord, which replaces a record of the same
 * name and loads resident data at once. GetRecord and GetRecordByName load data on demand through
 * LoadData, which picks picture decoding, script loading, palette loading or a raw read by the
 * type hash. A failed load of a picture, script or palette goes to FailFatal, which logs, shows
 * the box and releases everything before the seam's exit. m_lastFound caches the last record found
 * and is reset wherever its entry can go.
 */
#include "engine/ResourceManager.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/EngineLog.h"
#include "engine/EngineUtil.h"
#include "engine/MarkupFont.h"
#include "engine/NameHash.h"
#include "engine/PpsReader.h"
#include "engine/ScriptHostApi.h"
#include "engine/ScriptValue.h"
#include "platform/base/File.h"
#include "platform/classlib/WinThread.h"
#include "platform/classlib/Wnd.h"
#include "platform/user/MessageBox.h"
#include "platform/user/MessageQueue.h"

namespace {

// Type strings and the extensions that the manager knows them by; the first
// pair of an extension wins.
struct ExtensionRow {
    const char* type;
    // Unused slots are null and the constructor skips them; twelve fits the longest row.
    const char* extensions[12];
};
const ExtensionRow kExtensionRows[] = {
    {".imge", {".pps", ".png", ".jpg", ".gif", ".bmp", ".mng", ".ico", ".tga", ".tif", ".pcx", ".wbmp", ".wmf"}},
    {".sound", {".mp3", ".wav", ".ogg", ".mid"}},
    {".text", {".txt", ".doc"}},
    {".ini", {".ini", ".zqi"}},
    {".vedio", {".avi", ".rm", ".rmvb", ".mpeg"}},
    {".script", {".zqs", ".lua"}},
    {".flash", {".swf", ".flv"}},
    {".http", {".htm", ".asp", ".html", ".aspx", ".jsp", ".php", ".cgi"}},
};

// The box is owned by the main window when there is one, and shown without an owner otherwise.
void DefaultShowBox(const char* text) {
    CWnd* main = AfxGetMainWnd();
    MessageBoxA(main != nullptr ? main->GetSafeHwnd() : nullptr, text, nullptr, MB_OK);
}

void DefaultExit(int code) {
    std::exit(code);
}

// The pair that FailFatal and NewMemRes call; SetFatalSeam swaps it and never leaves a member
// null.
ResourceFatalSeam g_fatalSeam = {&DefaultShowBox, &DefaultExit};

// The three storage rotations of a key string's hashes r, j, b: stored under
// the first, with the other two as checks.
struct Rotation {
    DWORD key;
    DWORD check1;
    DWORD check2;
};
// Each rotation keeps the three hashes in the same cyclic order, so a record found under any key
// carries exactly the checks that rotation expects; hashes r=5, j=7, b=9 give key 5 with checks
// (7,9), key 7 with (9,5), and key 9 with (5,7).
void RotationsOf(const char* keyString, Rotation rotations[3]) {
    DWORD r = RSHash(keyString);
    DWORD j = JSHash(keyString);
    DWORD b = BKDRHash(keyString);
    rotations[0] = {r, j, b};
    rotations[1] = {j, b, r};
    rotations[2] = {b, r, j};
}

// A string of up to kMaxResourcePath bytes passes; at 260 bytes it is refused and logged with its
// first 64 characters.
bool TooLong(const char* what, const std::string& text) {
    if (text.size() <= kMaxResourcePath)
        return false;
    WriteLog("资源%s过长(%u字节),不能注册:%.64s...", what, static_cast<unsigned>(text.size()), text.c_str());
    return true;
}

// Whether a failed load of a record ends the process: an unknown kind whose
// file cannot be read keeps null data instead.
bool LoadFailureIsFatal(const ResourceRecord& record) {
    // These are the three kinds that LoadData loads specially; a record of any other kind simply
    // stays without data.
    return record.dwTypeHash == kTypeImge || record.dwTypeHash == kTypeScript || record.dwTypeHash == kTypeQuad;
}

} // namespace

ResourceManager* ResourceManager::GetInstance() {
    // A function-local static, built on the first call and destroyed at process exit, which runs
    // the destructor below.
    static ResourceManager instance;
    return &instance;
}

ResourceManager::ResourceManager() : m_pMarkupFont(new CMarkupFont()) {
    m_uniqueIds.reserve(10);
    m_strBaseDir = GetModuleFolder();
    InitializeCriticalSection(&m_lock);
    for (const ExtensionRow& row : kExtensionRows) {
        DWORD type = RSHash(row.type);
        for (const char* ext : row.extensions) {
            if (ext != nullptr)
                m_extensions.emplace(RSHash(ext), type); // an extension present stays
        }
    }
}

ResourceManager::~ResourceManager() {
    // At process exit the platform's mixer may be gone before the manager; it
    // frees its own samples.
    m_dwBassFlags = 0;
    m_samples.clear();
    ReleaseAll();
    // The lock is left as many times as GetRecordByName still counts it held, so the section is
    // not deleted while entered.
    while (m_nLockHeld > 0) {
        --m_nLockHeld;
        LeaveCriticalSection(&m_lock);
    }
    DeleteCriticalSection(&m_lock);
}

// ---- Life.

void ResourceManager::AddUser() {
    ++m_nUsers;
}

void ResourceManager::ReleaseUser() {
    // A count of 1 or 0, including a ReleaseUser with no AddUser before it, resets to 0 and
    // releases everything.
    if (m_nUsers > 1) {
        --m_nUsers;
        return;
    }
    m_nUsers = 0;
    ReleaseAll();
}

void ResourceManager::ReleaseAll() {
    m_uniqueIds.clear();
    // Each record's data goes through the replaceable free function before the maps are cleared.
    for (auto& entry : m_records)
        m_pfnFreeData(this, &entry.second);
    for (auto& entry : m_packageFiles) {
        if (entry.second != nullptr)
            fclose(entry.second);
    }
    if (m_dwBassFlags & kBassLoaded)
        UnloadBass();
    m_packageFiles.clear();
    m_records.clear();
    // After the clear the old iterator points into nothing, so it is set to the new end.
    m_lastFound = m_records.end();
    m_palettes.clear();
    m_cursors.clear();
    // FreeMemRes erases the front entry on each pass, so the loop ends; each block is freed by its
    // own free function.
    while (!m_memBlocks.empty())
        FreeMemRes(m_memBlocks.front().pBlock);
}

bool ResourceManager::SetBaseDir(const char* folder) {
    std::string text = folder != nullptr ? folder : "";
    if (TooLong("目录", text))
        return false;
    m_strBaseDir = text;
    return true;
}

// ---- Registration and lookup.

DWORD ResourceManager::Register(const char* file, const char* name, const char* type, int preload,
                                int prefixBase) {
    if (file == nullptr || type == nullptr)
        return 0;
    // With a null name the key is the file title followed by type; for example, a title "hero"
    // with type ".imge" gives "hero.imge", the same key FindImageIdByName builds.
    std::string key = (name != nullptr ? std::string(name) : GetFileTitle(file)) + type;
    std::string path = file;
    // Only prefixBase 1 joins the folder; the whole joined path, folder included, is lower-cased
    // in place.
    if (prefixBase == 1) {
        path = m_strBaseDir + file;
        LowerAscii(path.data());
    }
    if (TooLong("名称", key) || TooLong("路径", path))
        return 0;
    DWORD flags = preload != 0 ? RES_RESIDENT : 0;
    std::string ext = GetFileExtLower(file);
    // The extension hash comes from file, not the joined path; offset and size 0 mean a plain file
    // read whole on its first load.
    return AddRecord(key.c_str(), path.c_str(), flags, RSHash(type), RSHash(ext.c_str()), 0, 0);
}

DWORD ResourceManager::AddRecord(const char* keyString, const char* path, DWORD flags, DWORD typeHash,
                                 DWORD extHash, DWORD offset, DWORD size) {
    if (keyString == nullptr || path == nullptr || TooLong("名称", keyString) || TooLong("路径", path))
        return 0;
    // A record of the same name goes first, under whichever rotation it was
    // stored.
    if (DWORD same = FindByName(keyString); same != 0)
        RemoveRecord(same);

    Rotation rotations[3];
    RotationsOf(keyString, rotations);
    const Rotation* chosen = nullptr;
    // The first rotation whose key is unused is taken: a name that collides with a stored record
    // under r is stored under j, then under b.
    for (const Rotation& rotation : rotations) {
        if (m_records.find(rotation.key) == m_records.end()) {
            chosen = &rotation;
            break;
        }
    }
    // All three keys are taken by other names: this is logged and fatal, with the path and the
    // three hashes in the text.
    if (chosen == nullptr) {
        char text[kMaxResourcePath + 64];
        snprintf(text, sizeof text, "%s(%u,%u,%u)", path, rotations[0].key, rotations[0].check1,
                 rotations[0].check2);
        WriteLog("资源名称冲突:%s", text);
        FailFatal(text);
        return 0;
    }

    ResourceRecord record;
    record.dwKey = chosen->key;
    record.dwCheck1 = chosen->check1;
    record.dwCheck2 = chosen->check2;
    record.dwExtHash = extHash;
    record.dwTypeHash = typeHash;
    record.dwFlags = flags;
    record.strPath = path;
    record.dwOffset = offset;
    record.dwSize = size;
    // A fatal kind frees whatever the failed load left in the local record before FailFatal; other
    // kinds are stored without data.
    if ((flags & RES_RESIDENT) && !LoadData(&record) && LoadFailureIsFatal(record)) {
        m_pfnFreeData(this, &record);
        FailFatal(record.strPath.c_str());
        return 0;
    }
    DWORD key = record.dwKey;
    // The key is free and any record of the same name has been removed, so emplace always inserts
    // here.
    m_lastFound = m_records.emplace(key, std::move(record)).first;
    return key;
}

// A key matches only when both checks agree too, so another name that shares one hash is not
// found; the answer is the record's id.
DWORD ResourceManager::FindByName(const char* keyString) const {
    if (keyString == nullptr)
        return 0;
    Rotation rotations[3];
    RotationsOf(keyString, rotations);
    for (const Rotation& rotation : rotations) {
        auto found = m_records.find(rotation.key);
        if (found != m_records.end() && found->second.dwCheck1 == rotation.check1 &&
            found->second.dwCheck2 == rotation.check2)
            return rotation.key;
    }
    return 0;
}

DWORD ResourceManager::FindImageIdByName(const char* name) const {
    if (name == nullptr)
        return 0;
    // Appends the same type suffix that picture registrations use.
    return FindByName((std::string(name) + ".imge").c_str());
}

ResourceRecord* ResourceManager::FindRecordByName(const char* keyString) {
    DWORD id = FindByName(keyString);
    if (id == 0)
        return nullptr;
    m_lastFound = m_records.find(id);
    return &m_lastFound->second;
}

ResourceRecord* ResourceManager::GetRecord(DWORD id) {
    auto found = m_records.find(id);
    if (found == m_records.end())
        return nullptr;
    m_lastFound = found;
    ResourceRecord* record = &found->second;
    // A record that is not resident is loaded on each call; LoadData returns at once when data is
    // present.
    if (!(record->dwFlags & RES_RESIDENT) && !LoadData(record) && LoadFailureIsFatal(*record)) {
        // FailFatal's ReleaseAll clears m_records and destroys the record, so its path is copied
        // first.
        std::string path = record->strPath; // the record goes with the release
        FailFatal(path.c_str());
        return nullptr;
    }
    return record;
}

ResourceRecord* ResourceManager::GetRecordByName(const char* keyString) {
    // The count lets the destructor leave a section that is still held.
    EnterCriticalSection(&m_lock);
    ++m_nLockHeld;
    ResourceRecord* record = FindRecordByName(keyString);
    std::string fatalPath;
    // A record with key 0 counts as not found.
    if (record != nullptr && record->dwKey != 0) {
        if (!(record->dwFlags & RES_RESIDENT) && !LoadData(record) && LoadFailureIsFatal(*record)) {
            fatalPath = record->strPath;
            record = nullptr;
        }
    } else {
        record = nullptr;
    }
    --m_nLockHeld;
    LeaveCriticalSection(&m_lock);
    // FailFatal releases everything and may end the process, so it is called only after the lock
    // is left.
    if (!fatalPath.empty())
        FailFatal(fatalPath.c_str());
    return record;
}

void* ResourceManager::GetData(DWORD id) {
    ResourceRecord* record = GetRecord(id);
    return record != nullptr ? record->pData : nullptr;
}

void* ResourceManager::GetDataByName(const char* keyString) {
    ResourceRecord* record = GetRecordByName(keyString);
    return record != nullptr ? record->pData : nullptr;
}

ImageInfo* ResourceManager::GetImageInfoByName(const char* name) {
    if (name == nullptr)
        return nullptr;
    return static_cast<ImageInfo*>(GetDataByName((std::string(name) + ".imge").c_str()));
}

// The record stays; the free function clears RES_RESIDENT, so the next GetRecord loads the data
// again.
void ResourceManager::FreeData(DWORD id) {
    auto found = m_records.find(id);
    if (found != m_records.end())
        m_pfnFreeData(this, &found->second);
}

void ResourceManager::RemoveRecord(DWORD id) {
    auto found = m_records.find(id);
    if (found == m_records.end())
        return;
    m_pfnFreeData(this, &found->second);
    // The cached iterator is dropped before the erase would leave it pointing at a removed entry.
    if (m_lastFound == found)
        m_lastFound = m_records.end();
    m_records.erase(found);
}

PaletteRecord* ResourceManager::FindPalette(const char* name) {
    if (name == nullptr)
        return nullptr;
    auto found = m_palettes.find(name);
    return found != m_palettes.end() ? &found->second : nullptr;
}

HCURSOR ResourceManager::FindCursor(const char* name) const {
    if (name == nullptr)
        return nullptr;
    auto found = m_cursors.find(name);
    return found != m_cursors.end() ? found->second : nullptr;
}

// ---- Loading.

bool ResourceManager::LoadData(ResourceRecord* record) {
    if (record == nullptr)
        return false;
    // Data already present counts as loaded, so repeated lookups read a file once.
    if (record->pData != nullptr)
        return true;
    if (record->dwTypeHash == kTypeImge)
        return DecodeImage(record);
    if (record->dwTypeHash == kTypeScript)
        return LoadScriptData(record);
    if (record->dwTypeHash == kTypeQuad)
        return LoadPaletteData(record);
    // Any other kind keeps its bytes; a file that cannot be read leaves the
    // record without data (the read has logged it).
    record->pData = ReadResourceBytes(record->strPath, record->dwFlags, record->dwOffset, &record->dwSize);
    return record->pData != nullptr;
}

bool ResourceManager::LoadScriptData(ResourceRecord* record) {
    // Without a host a script cannot load, and that is fatal for its record.
    if (m_pScriptHost == nullptr)
        return false;
    std::unique_ptr<BYTE[]> bytes(
        ReadResourceBytes(record->strPath, record->dwFlags, record->dwOffset, &record->dwSize));
    if (!bytes)
        return false;
    CScriptValue text;
    // The text is built from exactly dwSize bytes, so bytes after an inner NUL are kept.
    text = std::string(reinterpret_cast<const char*>(bytes.get()), record->dwSize);
    text.SetType(kScriptString, 0);
    bytes.reset();
    // The host keeps what it compiled; the record keeps no data.
    return m_pScriptHost->LoadScriptFile(text, 0) != -1;
}

bool ResourceManager::LoadPaletteData(ResourceRecord* record) {
    std::unique_ptr<BYTE[]> bytes(
        ReadResourceBytes(record->strPath, record->dwFlags, record->dwOffset, &record->dwSize));
    if (!bytes)
        return false;
    PaletteRecord palette;
    palette.Load(bytes.get(), record->dwSize);
    // The palette is stored under the name it carries in its bytes, not under the record key; a
    // later palette of the same name replaces it.
    m_palettes[palette.GetName()] = palette;
    return true;
}

BYTE* ResourceManager::ReadResourceBytes(const std::string& path, DWORD flags, DWORD offset, DWORD* size) {
    FILE* file = nullptr;
    bool package = (flags & RES_PACKAGE) != 0;
    // Package files are looked up among handles kept open in m_packageFiles and are not closed
    // here; plain files are opened and closed for each read.
    if (package) {
        auto found = m_packageFiles.find(path);
        file = found != m_packageFiles.end() ? found->second : nullptr;
    } else {
        file = platform::OpenFile(path.c_str(), "rb");
    }
    if (file == nullptr) {
        WriteLog("文件%s 打开失败!", path.c_str());
        return nullptr;
    }
    BYTE* bytes = nullptr;
    long length = -1;
    if (fseek(file, 0, SEEK_END) == 0)
        length = ftell(file);
    // The range to read must lie inside the file: a size or offset beyond it
    // is refused rather than read short.
    if (length >= 0 && static_cast<unsigned long>(length) < 0xFFFFFFFFUL && offset <= static_cast<DWORD>(length)) {
        DWORD want = *size != 0 ? *size : static_cast<DWORD>(length) - offset;
        if (want <= static_cast<DWORD>(length) - offset && fseek(file, static_cast<long>(offset), SEEK_SET) == 0) {
            // The extra byte holds the NUL, so text kinds can use the bytes as a C string.
            bytes = new (std::nothrow) BYTE[static_cast<size_t>(want) + 1];
            if (bytes != nullptr && fread(bytes, 1, want, file) == want) {
                bytes[want] = 0;
                *size = want;
            } else {
                delete[] bytes;
                bytes = nullptr;
            }
        }
    }
    if (!package)
        fclose(file);
    if (bytes == nullptr)
        WriteLog("文件%s 读取失败!", path.c_str());
    return bytes;
}

void ResourceManager::DefaultFreeData(ResourceManager* /*manager*/, ResourceRecord* record) {
    if (record->pData != nullptr) {
        // Pictures hold an ImageInfo whose parts FreeImageInfo frees before the struct is deleted;
        // other kinds hold the bytes from ReadResourceBytes.
        if (record->dwTypeHash == kTypeImge) {
            ImageInfo* info = static_cast<ImageInfo*>(record->pData);
            FreeImageInfo(info);
            delete info;
        } else {
            delete[] static_cast<BYTE*>(record->pData);
        }
    }
    record->pData = nullptr;
    record->dwFlags &= ~static_cast<DWORD>(RES_RESIDENT);
}

// ---- Tracked memory.

DWORD ResourceManager::GetMemResBytes() const {
    DWORD total = 0;
    for (const MemResBlock& block : m_memBlocks)
        total += block.dwSize;
    return total;
}

void* ResourceManager::NewMemRes(DWORD size, MemResFreeFn freeFn) {
    // Size 0 still gets a one-byte block, so every call answers a distinct pointer; the
    // parentheses zero the bytes.
    BYTE* block = new (std::nothrow) BYTE[size == 0 ? 1 : size]();
    if (block == nullptr) {
        WriteLog("ResourceManager::NewMemRes,内存申请失败");
        g_fatalSeam.showBox("系统内存不足!请重新启动您的电脑。");
        if (CWnd* main = AfxGetMainWnd(); main != nullptr)
            PostMessage(main->GetSafeHwnd(), WM_QUIT, 0, 0);
        return nullptr;
    }
    // Newest first; GetMemResBytes sums the recorded sizes, so a size-0 block counts as 0.
    m_memBlocks.push_front({block, size, freeFn});
    return block;
}

DWORD ResourceManager::FreeMemRes(void* block) {
    for (auto it = m_memBlocks.begin(); it != m_memBlocks.end(); ++it) {
        if (it->pBlock != block)
            continue;
        // Copied before the erase, which ends the entry the iterator refers to.
        MemResBlock found = *it;
        m_memBlocks.erase(it);
        if (found.pfnFree != nullptr)
            found.pfnFree(found.pBlock);
        else
            delete[] static_cast<BYTE*>(found.pBlock);
        return found.dwSize;
    }
    delete[] static_cast<BYTE*>(block);
    return 0;
}

// ---- Unique ids.

DWORD ResourceManager::NewUniqueId() {
    // Ids rise by one from kFirstUniqueId; once ReleaseAll clears the list they start again from
    // it.
    DWORD id = m_uniqueIds.empty() ? kFirstUniqueId : m_uniqueIds.back() + 1;
    m_uniqueIds.push_back(id);
    return id;
}

// ---- Fatal errors.

void ResourceManager::FailFatal(const char* what) {
    const char* text = what != nullptr ? what : "";
    WriteLog("资源载入错误:%s未找到", text);
    std::string box = std::string("资源:") + text + "未能正确的载入,请重新下载游戏!";
    g_fatalSeam.showBox(box.c_str());
    // Everything is released before the exit, so a test exit that returns leaves an empty manager,
    // and the caller answers null or 0.
    m_nUsers = 0;
    ReleaseAll();
    g_fatalSeam.exitProcess(0);
}

ResourceFatalSeam ResourceManager::SetFatalSeam(const ResourceFatalSeam& seam) {
    // The previous seam is answered so a caller can restore it later.
    ResourceFatalSeam before = g_fatalSeam;
    g_fatalSeam.showBox = seam.showBox != nullptr ? seam.showBox : &DefaultShowBox;
    g_fatalSeam.exitProcess = seam.exitProcess != nullptr ? seam.exitProcess : &DefaultExit;
    return before;
}
