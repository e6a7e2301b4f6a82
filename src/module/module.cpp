#include "module/module.h"

const char* PlintaryVersion() { return PLINTARY_VERSION; }
