#include "platform/gdi/GdiObject.h"

#include "platform/gdi/GdiFailure.h"

#include <mutex>
#include <unordered_map>

namespace platform::gdi {

namespace {

struct Table {
    std::mutex lock;
    std::unordered_map<uintptr_t, std::shared_ptr<GdiObject>> objects;
    // Ids grow and are never reused, so an old handle cannot name a new object.
    uintptr_t nextId = 0x10000;
    // A failure asked for by a test: the next object of this kind is refused.
    bool failNext = false;
    ObjectKind failKind = ObjectKind::Bitmap;
    DWORD failError = 0;
};

Table& TheTable() {
    static Table* table = new Table; // lives until the process ends
    return *table;
}

} // namespace

void FailNextObjectForTests(ObjectKind kind, DWORD error) {
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    table.failNext = true;
    table.failKind = kind;
    table.failError = error;
}

void* HandleTable::Add(std::shared_ptr<GdiObject> object) {
    if (!object)
        return nullptr;
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    if (table.failNext && table.failKind == object->Kind()) {
        table.failNext = false;
        SetLastError(table.failError);
        return nullptr;
    }
    uintptr_t id = table.nextId;
    table.nextId += 4;
    void* handle = reinterpret_cast<void*>(id);
    object->m_handle = handle;
    table.objects.emplace(id, std::move(object));
    return handle;
}

std::shared_ptr<GdiObject> HandleTable::Find(const void* handle) {
    if (!handle)
        return nullptr;
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    return it == table.objects.end() ? nullptr : it->second;
}

bool HandleTable::Remove(const void* handle) {
    std::shared_ptr<GdiObject> doomed;
    Table& table = TheTable();
    {
        std::lock_guard<std::mutex> guard(table.lock);
        auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
        if (it == table.objects.end())
            return false;
        doomed = std::move(it->second);
        table.objects.erase(it);
    }
    // The object may be destroyed here, outside the lock.
    return true;
}

size_t HandleTable::Count() {
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    return table.objects.size();
}

} // namespace platform::gdi
