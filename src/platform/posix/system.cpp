/*
 * Defines three COM interface ids and implements two Windows calls on POSIX. UuidCreate draws 16
 * bytes through FillRandom, which tries getrandom first and then the random device, and shapes
 * them into a GUID. GetTickCount reads the monotonic clock.
 */
#include "platform/posix/system.h"
#include "platform/posix/com_interfaces.h"

#include <sys/random.h>
#include <time.h>

#include <cerrno>
#include <cstdio>

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_ISequentialStream = {
    0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};
const IID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {
bool FillRandom(unsigned char* out, size_t size) {
    size_t done = 0;
    while (done < size) {
        // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
        // asks for the rest until the buffer is full.
        const ssize_t n = getrandom(out + done, size - done, 0);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            break;
        }
    }
    if (done == size) return true;
    // Kernels without getrandom still have the device.
    FILE* device = std::fopen("/dev/urandom", "rb");
    if (device == nullptr) return false;
    // Reads the whole buffer again, overwriting what getrandom may already have delivered.
    const bool ok = std::fread(out, 1, size, device) == size;
    std::fclose(device);
    return ok;
}
}  // namespace

RPC_STATUS UuidCreate(UUID* uuid) {
    unsigned char bytes[16];
    if (uuid == nullptr) return RPC_S_UUID_NO_ADDRESS;
    if (!FillRandom(bytes, sizeof bytes)) return RPC_S_UUID_NO_ADDRESS;
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    uuid->Data1 = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) |
                  (uint32_t(bytes[2]) << 8) | bytes[3];
    uuid->Data2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
    uuid->Data3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i) uuid->Data4[i] = bytes[8 + i];
    return RPC_S_OK;
}

DWORD GetTickCount() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Computed in 64 bits, so only the final cast wraps: 3 s and 250,000,000 ns give 3250.
    const uint64_t ms = uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
    return static_cast<DWORD>(ms);
}
