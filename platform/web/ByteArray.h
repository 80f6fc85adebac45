#pragma once
// CByteArray, the class library's array of bytes, as far as the web view's
// events need it (the POST data handed to OnBeforeNavigate2).

#include <cstdint>
#include <vector>

#include "platform/base/Types.h"

class CByteArray {
public:
    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_bytes.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_bytes.empty(); }
    void SetSize(INT_PTR size) { m_bytes.resize(size > 0 ? static_cast<size_t>(size) : 0); }
    void RemoveAll() { m_bytes.clear(); }
    INT_PTR Add(BYTE value) {
        m_bytes.push_back(value);
        return GetSize() - 1;
    }
    BYTE GetAt(INT_PTR index) const { return m_bytes.at(static_cast<size_t>(index)); }
    void SetAt(INT_PTR index, BYTE value) { m_bytes.at(static_cast<size_t>(index)) = value; }
    BYTE& operator[](INT_PTR index) { return m_bytes.at(static_cast<size_t>(index)); }
    BYTE operator[](INT_PTR index) const { return m_bytes.at(static_cast<size_t>(index)); }
    BYTE* GetData() { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    const BYTE* GetData() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }

private:
    std::vector<BYTE> m_bytes;
};
