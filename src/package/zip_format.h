// The values of the package format that its writer and its reader share.
#pragma once

#include <cstddef>
#include <cstdint>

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

}  // namespace DWFPackage
