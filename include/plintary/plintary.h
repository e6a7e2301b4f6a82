/* Plintary: writing and reading DWF 6 packages of engineering data through COM automation
 * interfaces. The one header a client includes:
 *
 *   plintary/com.h         the COM types and functions (BSTR, VARIANT, error information)
 *   plintary/interfaces.h  the classes' identities and the fourteen interfaces
 *   plintary/results.h     the failure codes and their texts
 *   plintary/error_detail.h  what a failure concerns and why, beside its error information
 *   plintary/module.h      the module's entry points (DllGetClassObject)
 *   plintary/version.h     the version of this build
 *   plintary/api.h         the flat C entry: whole jobs in one call each (not on Windows)
 *
 * C++ clients use the interfaces; C and other languages' foreign-function interfaces use
 * the flat entry. Link with libplintary and libplintarycom (CMake: Plintary::plintary;
 * pkg-config: plintary). */
#ifndef PLINTARY_PLINTARY_H
#define PLINTARY_PLINTARY_H

#include <plintary/com.h>
#include <plintary/interfaces.h>
#include <plintary/results.h>
#include <plintary/error_detail.h>
#include <plintary/module.h>
#include <plintary/version.h>
#if !defined(_WIN32)
#include <plintary/api.h>
#endif

#endif /* PLINTARY_PLINTARY_H */
