// Lookup of the executable's resources in the installed table.

#include "platform/res/Resources.h"

#include <atomic>
#include <cctype>

namespace platform::res {
namespace {

std::atomic<const ResourceTable*> g_installed{nullptr};

bool SameKey(const std::string& a, const std::string& b) { return a == b; }

}  // namespace

// Weak so that the program's compiled table, linked in a library of its own,
// replaces this empty one; tests and tools without resources keep it.
__attribute__((weak)) const ResourceTable& ProgramResourceTable() {
    static const ResourceTable empty;
    return empty;
}

void InstallResourceTable(const ResourceTable* table) { g_installed.store(table); }

const ResourceTable& CurrentResourceTable() {
    const ResourceTable* table = g_installed.load();
    return table ? *table : ProgramResourceTable();
}

namespace {

// "#<id>", appended in steps: a literal added to a temporary string makes g++
// 12's optimiser warn of overlapping copies that cannot happen.
std::string IdKey(long long id) {
    std::string key = "#";
    key += std::to_string(id);
    return key;
}

} // namespace

std::string ResourceKey(LPCSTR nameOrType) {
    if (!nameOrType) return {};
    if (IS_INTRESOURCE(nameOrType))
        return IdKey(static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(nameOrType)));
    std::string key(nameOrType);
    if (key.size() > 1 && key[0] == '#') return key;
    for (size_t i = 0; i < key.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(key[i]);
        if (c >= 0x81) {
            ++i;  // a two-byte GBK character: its trail byte may look like a letter
        } else {
            key[i] = static_cast<char>(std::toupper(c));
        }
    }
    return key;
}

const DialogTemplate* FindDialogTemplate(LPCSTR name) {
    const std::string key = ResourceKey(name);
    for (const DialogTemplate& t : CurrentResourceTable().dialogs) {
        if (SameKey(IdKey(t.id), key)) return &t;
    }
    return nullptr;
}

const MenuTemplate* FindMenuTemplate(LPCSTR name) {
    const std::string key = ResourceKey(name);
    for (const MenuTemplate& t : CurrentResourceTable().menus) {
        if (SameKey(IdKey(t.id), key)) return &t;
    }
    return nullptr;
}

const BinaryResource* FindBinaryResource(LPCSTR name, LPCSTR type) {
    const std::string nameKey = ResourceKey(name);
    const std::string typeKey = ResourceKey(type);
    for (const BinaryResource& r : CurrentResourceTable().binaries) {
        if (SameKey(r.name, nameKey) && SameKey(r.type, typeKey)) return &r;
    }
    return nullptr;
}

const StringResource* FindStringResource(UINT id) {
    for (const StringResource& s : CurrentResourceTable().strings) {
        if (s.id == id) return &s;
    }
    return nullptr;
}

}  // namespace platform::res

// A resource handle is the table entry itself; "loading" and "locking" hand
// out its bytes, which live as long as the program.
HRSRC FindResource(HMODULE, LPCSTR name, LPCSTR type) {
    return reinterpret_cast<HRSRC>(const_cast<platform::res::BinaryResource*>(
        platform::res::FindBinaryResource(name, type)));
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) { return resource; }

LPVOID LockResource(HGLOBAL data) {
    if (!data) return nullptr;
    auto* r = static_cast<platform::res::BinaryResource*>(data);
    return const_cast<unsigned char*>(r->data);
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
    if (!resource) return 0;
    return static_cast<DWORD>(reinterpret_cast<platform::res::BinaryResource*>(resource)->size);
}

BOOL FreeResource(HGLOBAL) { return FALSE; }

int LoadString(HINSTANCE, UINT id, LPSTR buffer, int bufferMax) {
    const platform::res::StringResource* s = platform::res::FindStringResource(id);
    if (!buffer || bufferMax <= 0) return 0;
    buffer[0] = '\0';
    if (!s) return 0;
    const std::string& text = s->text;
    size_t length = 0;
    while (length < text.size()) {
        const size_t step = static_cast<unsigned char>(text[length]) >= 0x81 ? 2 : 1;
        if (length + step > static_cast<size_t>(bufferMax - 1) || length + step > text.size()) break;
        length += step;
    }
    text.copy(buffer, length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}
