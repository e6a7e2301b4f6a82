/*
 * Defines the identifier by which callers ask for IClassFactory.
 */
#include <plintary/com.h>

const IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
