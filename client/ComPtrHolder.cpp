/*
 * Releases the held interface at destruction, then zeroes every field.
 */
#include "client/ComPtrHolder.h"

CComPtrHolder::~CComPtrHolder() {
    if (m_pInterface)
        m_pInterface->Release();
    m_pInterface = nullptr;
    for (DWORD& word : m_dwWords)
        word = 0;
}
