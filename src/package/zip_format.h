// The values of the package format that its writer and its reader share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace DWFPackage {

// The text header in front of the archive, "(DWF V06.00)".
constexpr size_t kPackageHeaderSize = 12;

// Compression methods.
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;

// General-purpose flag bits.
constexpr uint16_t kEnciphered = 0x0001;
constexpr uint16_t kHasDataDescriptor = 0x0008;
constexpr uint16_t kStrongEncryption = 0x0040;

// What traditional encryption puts in front of an entry's data.
constexpr size_t kEncryptionHeaderSize = 12;

// zlib counts in uInt, 32 bits on some platforms, so longer runs go in slices.
constexpr size_t kMaxSlice = size_t(1) << 30;

// The format's numbers are little-endian, appended to the record being made.
inline void Put16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

inline void Put32(std::string& out, uint64_t value) {
    Put16(out, static_cast<uint32_t>(value & 0xFFFF));
    Put16(out, static_cast<uint32_t>((value >> 16) & 0xFFFF));
}

inline void Put64(std::string& out, uint64_t value) {
    Put32(out, value & 0xFFFFFFFFu);
    Put32(out, value >> 32);
}

}  // namespace DWFPackage
