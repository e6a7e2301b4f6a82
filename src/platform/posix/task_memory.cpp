/*
 * Serves COM task memory from the C heap, through malloc and free.
 */
#include <plintary/com.h>

#include <cstdlib>

LPVOID CoTaskMemAlloc(SIZE_T size) { return std::malloc(size == 0 ? 1 : size); }

void CoTaskMemFree(LPVOID block) { std::free(block); }
