/* The COM names a client of Plintary is written against.
 *
 * On Windows they are the system's own (the SDK's windows.h, objbase.h and oleauto.h).
 * Elsewhere they come from libplintarycom, the COM layer that the component module and its
 * clients share: basic types, BSTRs, VARIANTs, error information per thread, class
 * factories and the registry look-ups by ProgID. Only what the component's interfaces and
 * their clients use is here, under the names and with the meaning that automation code
 * knows from Windows; the functions have C linkage.
 *
 * Wide text is UTF-16 code units (char16_t), never wchar_t, which is 32 bits wide outside
 * Windows. PlintaryBstrFromUtf8 and PlintaryUtf8FromBstr convert to and from UTF-8.
 *
 * Usable from C (C11) and C++. In C, interfaces are opaque: C clients use the flat API of
 * plintary/api.h. */
#ifndef PLINTARY_COM_H
#define PLINTARY_COM_H

/* A conversion in the constants of the headers: no old-style cast in C++. */
#if defined(__cplusplus)
#define PLINTARY_CAST(type, value) (static_cast<type>(value))
#else
#define PLINTARY_CAST(type, value) ((type)(value))
#endif

#if defined(_WIN32)

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#else

#if defined(__cplusplus)
#include <cstddef>
#include <cstdint>
#include <cstring>
#else
#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <uchar.h>
#endif

#if defined(__cplusplus)
#define PLINTARY_COM_API extern "C"
#else
#define PLINTARY_COM_API extern
#endif

/* ---- Basic types ---------------------------------------------------------------------- */

typedef int32_t HRESULT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef uint32_t DWORD;
typedef uint16_t WORD;
typedef uint8_t BYTE;
typedef int BOOL;
#define TRUE 1
#define FALSE 0
typedef unsigned int UINT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef size_t SIZE_T;
typedef void* LPVOID;
typedef char16_t OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;
typedef int32_t SCODE;

#define STDMETHODCALLTYPE
#define SUCCEEDED(hr) (PLINTARY_CAST(HRESULT, hr) >= 0)
#define FAILED(hr) (PLINTARY_CAST(HRESULT, hr) < 0)

#define S_OK PLINTARY_CAST(HRESULT, 0)
#define S_FALSE PLINTARY_CAST(HRESULT, 1)
#define E_NOTIMPL PLINTARY_CAST(HRESULT, 0x80004001u)
#define E_NOINTERFACE PLINTARY_CAST(HRESULT, 0x80004002u)
#define E_POINTER PLINTARY_CAST(HRESULT, 0x80004003u)
#define E_ABORT PLINTARY_CAST(HRESULT, 0x80004004u)
#define E_FAIL PLINTARY_CAST(HRESULT, 0x80004005u)
#define E_UNEXPECTED PLINTARY_CAST(HRESULT, 0x8000FFFFu)
#define E_ACCESSDENIED PLINTARY_CAST(HRESULT, 0x80070005u)
#define E_HANDLE PLINTARY_CAST(HRESULT, 0x80070006u)
#define E_OUTOFMEMORY PLINTARY_CAST(HRESULT, 0x8007000Eu)
#define E_INVALIDARG PLINTARY_CAST(HRESULT, 0x80070057u)

typedef struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
} GUID;
typedef GUID IID;
typedef GUID CLSID;
typedef GUID UUID;
typedef CLSID* LPCLSID;

/* In C++ the identities travel by reference, in C by pointer: the same thing in the ABI. */
#if defined(__cplusplus)
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;
inline bool IsEqualGUID(REFGUID a, REFGUID b) { return memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }
inline bool operator!=(REFGUID a, REFGUID b) { return !IsEqualGUID(a, b); }
#else
typedef const GUID* REFGUID;
typedef const IID* REFIID;
typedef const CLSID* REFCLSID;
#define IsEqualGUID(a, b) (memcmp((a), (b), sizeof(GUID)) == 0)
#endif
#define IsEqualIID(a, b) IsEqualGUID(a, b)
#define IsEqualCLSID(a, b) IsEqualGUID(a, b)

/* 100-nanosecond intervals since 1601-01-01 (UTC). */
typedef struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME;

#if defined(__cplusplus)
struct IUnknown;
struct IDispatch;
struct IErrorInfo;
struct ICreateErrorInfo;
#else
typedef struct IUnknown IUnknown;
typedef struct IDispatch IDispatch;
typedef struct ITypeInfo ITypeInfo;
typedef struct IClassFactory IClassFactory;
typedef struct IErrorInfo IErrorInfo;
typedef struct ICreateErrorInfo ICreateErrorInfo;
typedef struct ISupportErrorInfo ISupportErrorInfo;
#endif

PLINTARY_COM_API const IID IID_NULL;
PLINTARY_COM_API const IID IID_IUnknown;
PLINTARY_COM_API const IID IID_IDispatch;
PLINTARY_COM_API const IID IID_IClassFactory;
PLINTARY_COM_API const IID IID_IErrorInfo;
PLINTARY_COM_API const IID IID_ICreateErrorInfo;
PLINTARY_COM_API const IID IID_ISupportErrorInfo;

/* ---- Automation strings ----------------------------------------------------------------
 * A BSTR is UTF-16 text preceded by its length in bytes (32 bits) and followed by a zero
 * unit. It points at the text, so it can be read as a zero-terminated string; a null BSTR
 * is the empty string. */

typedef OLECHAR* BSTR;

/* A new string with the zero-terminated text; null for a null text or out of memory. */
PLINTARY_COM_API BSTR SysAllocString(const OLECHAR* text);
/* A new string of length units copied from text, or zeros when text is null. */
PLINTARY_COM_API BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
/* The length in units; 0 for null. */
PLINTARY_COM_API UINT SysStringLen(BSTR text);
/* Frees the string; null is allowed. */
PLINTARY_COM_API void SysFreeString(BSTR text);

/* A new string holding length bytes of UTF-8 text (text may be null when length is 0);
 * each ill-formed sequence becomes U+FFFD. Null when out of memory. */
PLINTARY_COM_API BSTR PlintaryBstrFromUtf8(const char* text, size_t length);
/* The string's text as zero-terminated UTF-8 (an unpaired surrogate becomes U+FFFD), in
 * memory the caller frees with CoTaskMemFree; its byte count in *length unless length is
 * null. A null string gives "". Null when out of memory. */
PLINTARY_COM_API char* PlintaryUtf8FromBstr(BSTR text, size_t* length);

/* ---- Memory that one party allocates and another frees ---------------------------------- */

/* Never null for size 0 unless out of memory. */
PLINTARY_COM_API LPVOID CoTaskMemAlloc(SIZE_T size);
PLINTARY_COM_API void CoTaskMemFree(LPVOID block);

/* ---- Automation values: a type code and a value -------------------------------------------- */

typedef uint16_t VARTYPE;
typedef int16_t VARIANT_BOOL;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef float FLOAT;
typedef double DOUBLE;
typedef double DATE;
typedef int INT;
typedef char CHAR;

#define VARIANT_TRUE PLINTARY_CAST(VARIANT_BOOL, -1)
#define VARIANT_FALSE PLINTARY_CAST(VARIANT_BOOL, 0)

enum VARENUM {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_LPSTR = 30,
    VT_LPWSTR = 31,
    VT_FILETIME = 64,
    VT_BYREF = 0x4000
};

typedef struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONGLONG llVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        FLOAT fltVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        DATE date;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        CHAR cVal;
        USHORT uiVal;
        ULONG ulVal;
        ULONGLONG ullVal;
        INT intVal;
        UINT uintVal;
        /* The VT_BYREF forms: the value lives with the caller. */
        CHAR* pcVal;
        BYTE* pbVal;
        SHORT* piVal;
        USHORT* puiVal;
        LONG* plVal;
        ULONG* pulVal;
        LONGLONG* pllVal;
        ULONGLONG* pullVal;
        INT* pintVal;
        UINT* puintVal;
        FLOAT* pfltVal;
        DOUBLE* pdblVal;
        VARIANT_BOOL* pboolVal;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        struct VARIANT* pvarVal;
        void* byref;
    };
} VARIANT;
typedef VARIANT VARIANTARG;

/* Sets the type to VT_EMPTY. */
PLINTARY_COM_API void VariantInit(VARIANTARG* value);
/* Frees what the value owns (a BSTR, an interface reference) and sets it to VT_EMPTY. */
PLINTARY_COM_API HRESULT VariantClear(VARIANTARG* value);
/* Copies source into target (cleared first), duplicating a BSTR and adding a reference
 * to an interface. */
PLINTARY_COM_API HRESULT VariantCopy(VARIANTARG* target, const VARIANTARG* source);

#define VARIANT_NOVALUEPROP 0x01
/* A boolean becomes "True" or "False" instead of "-1" or "0". */
#define VARIANT_ALPHABOOL 0x02
#define VARIANT_NOUSEROVERRIDE 0x04
/* As VARIANT_ALPHABOOL; the texts are always the English ones here. */
#define VARIANT_LOCALBOOL 0x10

/* Converts source (dereferenced when VT_BYREF) to type vt, into target, which is cleared
 * first and may be source itself. Targets: VT_BSTR, VT_I4, and any source's own type.
 * Reals and numeric text round half to even on their way to VT_I4; a value outside its
 * range gives DISP_E_OVERFLOW, anything else unconvertible DISP_E_TYPEMISMATCH. On failure
 * target is left as it was. */
PLINTARY_COM_API HRESULT VariantChangeType(VARIANTARG* target, const VARIANTARG* source,
                                           USHORT flags, VARTYPE vt);

/* ---- Late binding: what IDispatch calls carry ---------------------------------------------- */

typedef LONG DISPID;
typedef DWORD LCID;

#define DISPID_UNKNOWN PLINTARY_CAST(DISPID, -1)
#define DISPID_VALUE PLINTARY_CAST(DISPID, 0)
#define DISPID_PROPERTYPUT PLINTARY_CAST(DISPID, -3)

/* Invoke's kinds of call; a property read may arrive as METHOD | PROPERTYGET. */
#define DISPATCH_METHOD 0x1
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4
#define DISPATCH_PROPERTYPUTREF 0x8

#define DISP_E_UNKNOWNINTERFACE PLINTARY_CAST(HRESULT, 0x80020001u)
#define DISP_E_MEMBERNOTFOUND PLINTARY_CAST(HRESULT, 0x80020003u)
#define DISP_E_PARAMNOTFOUND PLINTARY_CAST(HRESULT, 0x80020004u)
#define DISP_E_TYPEMISMATCH PLINTARY_CAST(HRESULT, 0x80020005u)
#define DISP_E_UNKNOWNNAME PLINTARY_CAST(HRESULT, 0x80020006u)
#define DISP_E_NONAMEDARGS PLINTARY_CAST(HRESULT, 0x80020007u)
#define DISP_E_BADVARTYPE PLINTARY_CAST(HRESULT, 0x80020008u)
#define DISP_E_EXCEPTION PLINTARY_CAST(HRESULT, 0x80020009u)
#define DISP_E_OVERFLOW PLINTARY_CAST(HRESULT, 0x8002000Au)
#define DISP_E_BADINDEX PLINTARY_CAST(HRESULT, 0x8002000Bu)
#define DISP_E_BADPARAMCOUNT PLINTARY_CAST(HRESULT, 0x8002000Eu)
#define TYPE_E_ELEMENTNOTFOUND PLINTARY_CAST(HRESULT, 0x8002802Bu)

/* The arguments of one call, last argument first; named arguments (a property put's value
 * is named DISPID_PROPERTYPUT) come before the positional ones. */
typedef struct DISPPARAMS {
    VARIANTARG* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
} DISPPARAMS;

/* What a member that failed with DISP_E_EXCEPTION tells its caller; the caller frees the
 * strings. */
typedef struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    HRESULT(STDMETHODCALLTYPE* pfnDeferredFillIn)(struct EXCEPINFO* info);
    SCODE scode;
} EXCEPINFO;

/* ---- Class factories and the registry -------------------------------------------------------- */

#define CLASS_E_NOAGGREGATION PLINTARY_CAST(HRESULT, 0x80040110u)
#define CLASS_E_CLASSNOTAVAILABLE PLINTARY_CAST(HRESULT, 0x80040111u)
#define REGDB_E_READREGDB PLINTARY_CAST(HRESULT, 0x80040150u)
#define REGDB_E_WRITEREGDB PLINTARY_CAST(HRESULT, 0x80040151u)
#define REGDB_E_CLASSNOTREG PLINTARY_CAST(HRESULT, 0x80040154u)
#define CO_E_CLASSSTRING PLINTARY_CAST(HRESULT, 0x800401F3u)

/* Writes the braced upper-case form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" and its
 * terminator; returns the units written (39), or 0 when capacity is smaller than that. */
PLINTARY_COM_API int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int capacity);
/* Reads the braced form, digits in either case; CO_E_CLASSSTRING for any other text. */
PLINTARY_COM_API HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid);
/* As CLSIDFromString, failing with E_INVALIDARG. */
PLINTARY_COM_API HRESULT IIDFromString(LPCOLESTR text, IID* iid);

/* The registry is a file that every process of the user shares: PLINTARY_REGISTRY when
 * set, else $XDG_CONFIG_HOME/plintary/registry. The component's DllRegisterServer fills it.
 *
 * The ProgID named under `HKEY_CLASSES_ROOT\CLSID\{clsid}\ProgID`, in memory the caller
 * frees with CoTaskMemFree; REGDB_E_CLASSNOTREG when there is none. */
PLINTARY_COM_API HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId);
/* The class named under `HKEY_CLASSES_ROOT\<progId>\CLSID`; CO_E_CLASSSTRING when there is
 * none. */
PLINTARY_COM_API HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid);

/* ---- Error information: the description of a failure that a method leaves for its caller,
 * one per thread, beside the failure code it returns ----------------------------------------- */

/* A new, empty error object; query the result for IErrorInfo to hand it to SetErrorInfo. */
PLINTARY_COM_API HRESULT CreateErrorInfo(ICreateErrorInfo** created);
/* Makes info (which may be null) the calling thread's current error information, holding a
 * reference to it and dropping the one it replaces. reserved must be 0. */
PLINTARY_COM_API HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info);
/* Hands the calling thread's current error information over to the caller, who then owns
 * the reference, and leaves the thread without any; S_FALSE and null when there is none. */
PLINTARY_COM_API HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info);

/* ---- Interfaces, in the slot order COM callers expect ----------------------------------- */

#if defined(__cplusplus)

struct IUnknown {
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;

protected:
    ~IUnknown() = default;
};

/* Type information is not offered outside Windows: ITypeInfo is only a name to pass. */
struct ITypeInfo : IUnknown {
protected:
    ~ITypeInfo() = default;
};

/* Late binding: the interface automation clients call by member number. */
struct IDispatch : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID reserved, LPOLESTR* names, UINT count,
                                                    LCID locale, DISPID* ids) = 0;
    virtual HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID reserved, LCID locale,
                                             WORD flags, DISPPARAMS* arguments, VARIANT* result,
                                             EXCEPINFO* exception, UINT* badArgument) = 0;

protected:
    ~IDispatch() = default;
};

/* The object a module hands out for each of its classes, which makes the instances. */
struct IClassFactory : IUnknown {
    /* outer is the controlling object when the new one is to be aggregated. */
    virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid,
                                                     void** object) = 0;
    /* While locked, the module must stay loaded even with no objects alive. */
    virtual HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};

/* The texts are new strings owned by the caller; null when never set. */
struct IErrorInfo : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetGUID(GUID* guid) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSource(BSTR* source) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDescription(BSTR* description) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* helpFile) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* helpContext) = 0;

protected:
    ~IErrorInfo() = default;
};

struct ICreateErrorInfo : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetGUID(REFGUID guid) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetSource(LPOLESTR source) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetDescription(LPOLESTR description) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetHelpFile(LPOLESTR helpFile) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetHelpContext(DWORD helpContext) = 0;

protected:
    ~ICreateErrorInfo() = default;
};

/* Answered by an object whose methods of the given interface leave error information. */
struct ISupportErrorInfo : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) = 0;

protected:
    ~ISupportErrorInfo() = default;
};

#endif /* __cplusplus */

#endif /* !_WIN32 */

#endif /* PLINTARY_COM_H */
