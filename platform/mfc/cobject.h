// CObject: the root of the class library's objects, with run-time class information.
//
// A class with DECLARE_DYNAMIC/IMPLEMENT_DYNAMIC has a CRuntimeClass record naming it and its
// base; IsKindOf walks the base chain. DECLARE_DYNCREATE/IMPLEMENT_DYNCREATE add a factory, so
// CRuntimeClass::CreateObject (and FromName) can make an object of the class by its record or
// name. Every record registers itself by name at start-up.
#pragma once

#include "platform/win/types.h"

class CObject;

// The opaque position of the class library's iterations (selected list rows, chosen files).
struct __POSITION {};
typedef __POSITION* POSITION;

struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;
    CObject* (*m_pfnCreateObject)();
    CRuntimeClass* m_pBaseClass;
    CRuntimeClass* m_pNextClass;

    // A new object of the class; null when the class has no factory.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
    // The registered class of that name (case-sensitive), or null.
    static CRuntimeClass* FromName(const char* className);
    static CObject* CreateObject(const char* className);
};

// Registers a run-time class record at start-up (used by IMPLEMENT_DYNAMIC).
struct AFX_CLASSINIT {
    explicit AFX_CLASSINIT(CRuntimeClass* cls);
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                                                          \
public:                                                                                                      \
    static CRuntimeClass class##class_name;                                                                  \
    virtual CRuntimeClass* GetRuntimeClass() const;

#define DECLARE_DYNCREATE(class_name)                                                                        \
    DECLARE_DYNAMIC(class_name)                                                                              \
    static CObject* CreateObject();

#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, factory)                                 \
    CRuntimeClass class_name::class##class_name = {#class_name, int(sizeof(class_name)),        schema,      \
                                                   factory,     RUNTIME_CLASS(base_class_name), nullptr};    \
    static AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name));                                      \
    CRuntimeClass* class_name::GetRuntimeClass() const {                                                     \
        return RUNTIME_CLASS(class_name);                                                                    \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                                       \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                     \
    CObject* class_name::CreateObject() {                                                                    \
        return new class_name;                                                                               \
    }                                                                                                        \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

class CObject {
public:
    virtual ~CObject() = default;
    static CRuntimeClass classCObject;
    virtual CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* cls) const;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

// The object as `class_name*` when it is of that class (or derived), else null.
#define DYNAMIC_DOWNCAST(class_name, object)                                                                 \
    ((object) && (object)->IsKindOf(RUNTIME_CLASS(class_name)) ? static_cast<class_name*>(object) : nullptr)
#define STATIC_DOWNCAST(class_name, object) static_cast<class_name*>(object)
