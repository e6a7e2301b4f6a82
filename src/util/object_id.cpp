/*
 * Makes GUIDs and prints them in two layouts. NewObjectId asks the system through GuidFromSystem,
 * which turns to the tick count and std::rand only for the one status it tests, then hands the
 * result to FormatObjectId.
 */
#include "util/object_id.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace DWFUtil {

GUID FallbackGuid() {
    // std::rand's state is the process's, and runs on other threads may draw at once.
    static std::mutex lock;
    // Held to the end of the function, so it covers the seeded flag as well as the draws.
    const std::lock_guard<std::mutex> hold(lock);
    static bool seeded = false;
    if (!seeded) {
        std::srand(0);
        seeded = true;
    }
    const DWORD ticks = GetTickCount();
    GUID guid;
    // The three fields overlap: ticks of 0x12345678 give 0x1234, 0x3456 and 0x5678.
    guid.Data1 = ticks >> 16;
    guid.Data2 = static_cast<uint16_t>((ticks >> 8) & 0xFFFF);
    guid.Data3 = static_cast<uint16_t>(ticks & 0xFFFF);
    for (uint8_t& byte : guid.Data4) byte = static_cast<uint8_t>(std::rand() & 0xFF);
    return guid;
}

GUID GuidFromSystem(RPC_STATUS (*create)(UUID*)) {
    // Zeroed first, so a create that fails without writing leaves a defined value.
    GUID guid{};
    if (create(&guid) == RPC_S_UUID_NO_ADDRESS) guid = FallbackGuid();
    return guid;
}

String FormatObjectId(const GUID& g, bool compact) {
    char text[40];
    const uint8_t* d = g.Data4;
    if (compact) {
        std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X%02X%02X%04X%04X%08X", d[7], d[6],
                      d[5], d[4], d[3], d[2], d[1], d[0], unsigned(g.Data3), unsigned(g.Data2),
                      unsigned(g.Data1));
    } else {
        std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                      unsigned(g.Data1), unsigned(g.Data2), unsigned(g.Data3), d[0], d[1], d[2],
                      d[3], d[4], d[5], d[6], d[7]);
    }
    return String(text);
}

String NewObjectId(bool compact) { return FormatObjectId(GuidFromSystem(UuidCreate), compact); }

}  // namespace DWFUtil
