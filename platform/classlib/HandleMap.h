#pragma once
// The class library's handle maps: each thread finds the object bound to a
// handle (a menu, a drawing object, an image list). An object that Attach
// bound is permanent; FromHandle makes a temporary object for a handle that
// has none, kept until the thread's next idle time (AfxDeleteTempMaps), so
// a pointer from FromHandle is good while the message that got it is handled.
// Windows use the temporary part alone: their bound objects are known to
// every thread.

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

// The calling thread's temporary objects of one kind, one per handle. T
// holds its handle in the member Handle; Make makes a temporary object for a
// handle (of the class the handle's kind asks for). A kind whose permanent
// objects live elsewhere (windows, bound across threads) uses this alone.
template <typename T, typename H, H T::*Handle, T* (*Make)(H) = &MakeTempObject<T, H>> class TempMap {
public:
    // The handle's temporary object, made on first use.
    static T* FromHandle(H handle) {
        auto& temps = Get().temps;
        auto found = temps.find(handle);
        if (found != temps.end())
            return found->second;
        T* temp = Make(handle);
        temp->*Handle = handle;
        temps[handle] = temp;
        return temp;
    }
    static void DeleteTemps() { Get().DeleteTemps(); }

private:
    struct Temps {
        std::unordered_map<H, T*> temps;
        Temps() { Register(); }
        ~Temps() { DeleteTemps(); }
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
    static Temps& Get() {
        thread_local Temps temps;
        return temps;
    }
    static void Register() {
        static const bool registered = (RegisterTempMap(&TempMap::DeleteTemps), true);
        (void)registered;
    }
};

// Permanent and temporary objects of a kind whose objects each thread binds
// for itself.
template <typename T, typename H, H T::*Handle, T* (*Make)(H) = &MakeTempObject<T, H>> class HandleMap {
    using Temps = TempMap<T, H, Handle, Make>;

public:
    static T* FromHandle(H handle) {
        if (!handle)
            return nullptr;
        if (T* permanent = FromHandlePermanent(handle))
            return permanent;
        return Temps::FromHandle(handle);
    }
    static T* FromHandlePermanent(H handle) {
        auto& permanent = Permanent();
        auto found = permanent.find(handle);
        return found == permanent.end() ? nullptr : found->second;
    }
    static void SetPermanent(H handle, T* object) { Permanent()[handle] = object; }
    static void RemoveHandle(H handle, const T* object) {
        auto& permanent = Permanent();
        auto found = permanent.find(handle);
        if (found != permanent.end() && found->second == object)
            permanent.erase(found);
    }
    static void DeleteTemps() { Temps::DeleteTemps(); }

private:
    static std::unordered_map<H, T*>& Permanent() {
        thread_local std::unordered_map<H, T*> permanent;
        return permanent;
    }
};

} // namespace platform::classlib
