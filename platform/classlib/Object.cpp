/*
 * Gives each class a run-time descriptor and keeps a process-wide table of them. Each IMPLEMENT_
 * macro defines a CRuntimeClass and a static AFX_CLASSINIT whose constructor appends it to the
 * table during static initialisation. FromName later searches that table by name, and CreateObject
 * calls the class's factory if it has one. IsKindOf and IsDerivedFrom compare descriptors by
 * address along the chain of base classes.
 */
#include "platform/classlib/Object.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace {

// The classes of the program, in the order their static objects were made.
// Function-local statics, so that registration from any translation unit's
// static initialisation finds them ready.
std::mutex& ClassTableLock() {
    static std::mutex lock;
    return lock;
}
std::vector<CRuntimeClass*>& ClassTable() {
    static std::vector<CRuntimeClass*> table;
    return table;
}

} // namespace

// CObject ends every base chain: its base pointer is null, and it has no factory, so creating it
// by name gives null.
CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr,
                                       nullptr};
static const AFX_CLASSINIT _init_CObject(RUNTIME_CLASS(CObject));

CRuntimeClass* CObject::GetRuntimeClass() const {
    return RUNTIME_CLASS(CObject);
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass) {
    std::lock_guard<std::mutex> guard(ClassTableLock());
    ClassTable().push_back(pNewClass);
}

CObject* CRuntimeClass::CreateObject() const {
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    if (!pBaseClass)
        return FALSE;
    // Walks from this class through its bases, so a class counts as derived from itself; pointers
    // are compared, not names.
    for (const CRuntimeClass* current = this; current; current = current->m_pBaseClass)
        if (current == pBaseClass)
            return TRUE;
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName) {
    if (!lpszClassName)
        return nullptr;
    std::lock_guard<std::mutex> guard(ClassTableLock());
    // Searched in registration order, so of two classes with the same name the first one
    // registered wins.
    for (CRuntimeClass* runtimeClass : ClassTable())
        if (std::strcmp(runtimeClass->m_lpszClassName, lpszClassName) == 0)
            return runtimeClass;
    return nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName) {
    const CRuntimeClass* runtimeClass = FromName(lpszClassName);
    return runtimeClass ? runtimeClass->CreateObject() : nullptr;
}
