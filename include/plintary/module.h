/* The entry points of the component module.
 *
 * On Windows they are Plintary.dll's four exports, which the system's COM runtime calls:
 * register the module with regsvr32 and create objects with CoCreateInstance by CLSID or
 * ProgID (plintary/interfaces.h). Elsewhere a client links libplintary and asks its class
 * factories for objects itself:
 *
 *     IClassFactory* factory;
 *     DllGetClassObject(CLSID_CGorvexWrapper, IID_IClassFactory, (void**)&factory);
 *     factory->CreateInstance(nullptr, IID_IGorvexWrapper, (void**)&wrapper);
 *
 * No registration is needed for that; DllRegisterServer writes the classes and their
 * ProgIDs into the registry file of plintary/com.h, where CLSIDFromProgID finds them. */
#ifndef PLINTARY_MODULE_H
#define PLINTARY_MODULE_H

#include <plintary/com.h>

#if !defined(_WIN32)

/* The class factory of a class of the component, as riid (IID_IClassFactory);
 * CLASS_E_CLASSNOTAVAILABLE for a CLSID that is not one of its classes. */
PLINTARY_COM_API HRESULT STDMETHODCALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid,
                                                             void** object);
/* S_OK when no object of the module is alive and no factory is locked; S_FALSE otherwise. */
PLINTARY_COM_API HRESULT STDMETHODCALLTYPE DllCanUnloadNow(void);
/* Writes, and removes, the classes, their ProgIDs and the type library's keys. */
PLINTARY_COM_API HRESULT STDMETHODCALLTYPE DllRegisterServer(void);
PLINTARY_COM_API HRESULT STDMETHODCALLTYPE DllUnregisterServer(void);
/* The version of the module, "major.minor.patch" (PLINTARY_VERSION of the build). */
PLINTARY_COM_API const char* PlintaryVersion(void);

#endif /* !_WIN32 */

#endif /* PLINTARY_MODULE_H */
