#pragma once
// The class library's handle maps: each thread finds the object bound to a
// handle (a menu, a drawing object, an image list). An object that Attach
// bound is permanent; FromHandle makes a temporary object for a handle that
// has none, kept until the thread's next idle time (AfxDeleteTempMaps), so
// a pointer from FromHandle is good while the message that got it is handled.

#include <unordered_map>
#include <vector>

// Deletes the calling thread's temporary objects (never their handles).
void AfxDeleteTempMaps();

namespace platform::classlib {

// Maps are registered once so that AfxDeleteTempMaps reaches every kind.
void RegisterTempMap(void (*deleteTemps)());

template <typename T, typename H> T* MakeTempObject(H) {
    return new T;
}

// T holds its handle in the member Handle; Make makes a temporary object for
// a handle (of the class the handle's kind asks for).
template <typename T, typename H, H T::*Handle, T* (*Make)(H) = &MakeTempObject<T, H>> class HandleMap {
public:
    static T* FromHandle(H handle) {
        if (!handle)
            return nullptr;
        if (T* permanent = FromHandlePermanent(handle))
            return permanent;
        Maps& maps = Get();
        auto found = maps.temps.find(handle);
        if (found != maps.temps.end())
            return found->second;
        T* temp = Make(handle);
        temp->*Handle = handle;
        maps.temps[handle] = temp;
        return temp;
    }
    static T* FromHandlePermanent(H handle) {
        Maps& maps = Get();
        auto found = maps.permanent.find(handle);
        return found == maps.permanent.end() ? nullptr : found->second;
    }
    static void SetPermanent(H handle, T* object) { Get().permanent[handle] = object; }
    static void RemoveHandle(H handle, const T* object) {
        Maps& maps = Get();
        auto found = maps.permanent.find(handle);
        if (found != maps.permanent.end() && found->second == object)
            maps.permanent.erase(found);
    }
    static void DeleteTemps() { Get().DeleteTemps(); }

private:
    struct Maps {
        std::unordered_map<H, T*> permanent;
        std::unordered_map<H, T*> temps;
        Maps() { Register(); }
        ~Maps() { DeleteTemps(); }
        void DeleteTemps() {
            std::unordered_map<H, T*> doomed;
            doomed.swap(temps);
            for (auto& entry : doomed) {
                // A temporary object never owns its handle.
                entry.second->*Handle = H();
                delete entry.second;
            }
        }
    };
    static Maps& Get() {
        thread_local Maps maps;
        return maps;
    }
    static void Register() {
        static const bool registered = (RegisterTempMap(&HandleMap::DeleteTemps), true);
        (void)registered;
    }
};

} // namespace platform::classlib
