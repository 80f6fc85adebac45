/*
 * Keeps an in-memory registry under one mutex: a map from upper-cased key paths to upper-cased
 * value names and their text, seeded by SystemValues. RegOpenKeyEx issues a numeric handle for a
 * known key path, RegQueryValueEx follows that handle back to its path to copy a value out, and
 * RegCloseKey drops the handle; the test hooks change the same map under the same lock.
 */
#include "platform/base/Registry.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>


namespace {

// Keys and names are kept in upper case, so that lookups ignore case.
std::string Folded(const char* text) {
    // A null text folds to the empty string; only ASCII letters change, so any other bytes, such
    // as GBK ones, must match exactly.
    std::string folded = text ? text : "";
    for (char& c : folded) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return folded;
}

using Values = std::map<std::string, std::map<std::string, std::string>>;

Values SystemValues() {
    return {{Folded("SYSTEM\\CurrentControlSet\\Control\\ProductOptions"), {{Folded("ProductType"), "WinNT"}}}};
}

struct Registry {
    std::mutex lock;
    Values values = SystemValues();
    // Open keys by handle value; handles are never reused.
    std::map<ULONG_PTR, std::string> open;
    // The counter only grows, so a closed handle's value is never issued again and later calls
    // with it answer ERROR_INVALID_HANDLE.
    ULONG_PTR next = 1;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

} // namespace

LONG RegOpenKeyEx(HKEY root, LPCSTR subKey, DWORD, REGSAM, PHKEY result) {
    if (!result || !subKey)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    if (root != HKEY_LOCAL_MACHINE)
        return ERROR_FILE_NOT_FOUND;
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    const std::string key = Folded(subKey);
    // A key counts as present when it has an entry in the map, even an empty one left behind by
    // SetRegistryValueForTests.
    if (!registry.values.count(key))
        return ERROR_FILE_NOT_FOUND;
    const ULONG_PTR handle = registry.next++;
    registry.open[handle] = key;
    *result = reinterpret_cast<HKEY>(handle);
    return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    const auto open = registry.open.find(reinterpret_cast<ULONG_PTR>(key));
    if (open == registry.open.end())
        return ERROR_INVALID_HANDLE;
    const auto values = registry.values.find(open->second);
    // A handle can outlive its key, because ResetRegistryForTests replaces the values but keeps
    // the open handles.
    if (values == registry.values.end())
        return ERROR_FILE_NOT_FOUND;
    const auto value = values->second.find(Folded(name));
    if (value == values->second.end())
        return ERROR_FILE_NOT_FOUND;
    const DWORD needed = static_cast<DWORD>(value->second.size() + 1);
    if (type)
        *type = REG_SZ;
    // Without a size, only the type can be asked for; data with no size to bound it is refused.
    if (!size)
        return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    // Example: "WinNT" needs 6 bytes. With *size 4 the caller gets *size 6 and ERROR_MORE_DATA;
    // with a null data it gets *size 6 and ERROR_SUCCESS.
    const DWORD room = *size;
    *size = needed;
    if (!data)
        return ERROR_SUCCESS;
    if (room < needed)
        return ERROR_MORE_DATA;
    std::memcpy(data, value->second.c_str(), needed);
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    return registry.open.erase(reinterpret_cast<ULONG_PTR>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

namespace platform {

void SetRegistryValueForTests(const char* subKey, const char* name, const char* value) {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    // operator[] creates the key even when a value is being removed, so the key stays openable
    // with no values.
    auto& values = registry.values[Folded(subKey)];
    if (value)
        values[Folded(name)] = value;
    else
        values.erase(Folded(name));
}

void ResetRegistryForTests() {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    registry.values = SystemValues();
}

} // namespace platform
