#pragma once
// CComPtrHolder owns one interface pointer and releases it when it goes.

#include "platform/base/Types.h"

// What the holder releases: anything with a reference count.
struct IUnknownLike {
    virtual ULONG Release() = 0;

protected:
    ~IUnknownLike() = default;
};

class CComPtrHolder {
public:
    CComPtrHolder() = default;
    CComPtrHolder(const CComPtrHolder&) = delete;
    CComPtrHolder& operator=(const CComPtrHolder&) = delete;
    // Releases the interface when set and zeroes every word.
    virtual ~CComPtrHolder();

    IUnknownLike* m_pInterface = nullptr;
    DWORD m_dwWords[3] = {};
};
