#pragma once
// Every drawing object (bitmap, brush, pen, font, region, device context, icon,
// image list) lives in one process-wide table under a handle that is an id,
// never a pointer: a stale or forged handle is refused, and an object stays
// alive while a device context still uses it.

#include <memory>

#include "platform/gdi/GdiTypes.h"

namespace platform::gdi {

enum class ObjectKind { Bitmap, Brush, Pen, Font, Region, Dc, Icon, ImageList, Palette };

class GdiObject {
public:
    explicit GdiObject(ObjectKind kind) : m_kind(kind) {}
    virtual ~GdiObject() = default;
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    ObjectKind Kind() const { return m_kind; }
    void* Handle() const { return m_handle; }
    bool IsStock() const { return m_stock; }
    void MarkStock() { m_stock = true; }

private:
    friend class HandleTable;
    ObjectKind m_kind;
    void* m_handle = nullptr;
    bool m_stock = false;
};

class HandleTable {
public:
    // Registers the object and answers its new handle.
    static void* Add(std::shared_ptr<GdiObject> object);
    static std::shared_ptr<GdiObject> Find(const void* handle);
    // Drops the handle; the object goes when its last user lets it go.
    static bool Remove(const void* handle);
    static size_t Count();

    template <typename T> static std::shared_ptr<T> FindAs(const void* handle, ObjectKind kind) {
        std::shared_ptr<GdiObject> object = Find(handle);
        if (!object || object->Kind() != kind)
            return nullptr;
        return std::static_pointer_cast<T>(object);
    }
};

} // namespace platform::gdi
