/*
 * Implements the traditional ZIP stream cipher: the password stirs three keys, each byte is XORed
 * with one derived from the third key, and the plain byte is then stirred in, so both directions
 * must process bytes in order.
 */
#include "package/zip_cipher.h"

#include <zlib.h>

namespace DWFPackage {

namespace {
uint32_t CrcOfByte(uint32_t crc, unsigned char byte) {
    return static_cast<uint32_t>(get_crc_table()[(crc ^ byte) & 0xFF]) ^ (crc >> 8);
}
}  // namespace

ZipCipher::ZipCipher(std::string_view password) : keys_{305419896u, 591751049u, 878082192u} {
    for (char c : password) Stir(static_cast<unsigned char>(c));
}

void ZipCipher::Stir(unsigned char plain) {
    keys_[0] = CrcOfByte(keys_[0], plain);
    keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
    keys_[2] = CrcOfByte(keys_[2], static_cast<unsigned char>(keys_[1] >> 24));
}

void ZipCipher::Encipher(unsigned char* bytes, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        // At most t is 65535, and 65535 * 65534 still fits in 32 bits.
        const uint32_t t = (keys_[2] | 2) & 0xFFFF;
        const unsigned char plain = bytes[i];
        bytes[i] = static_cast<unsigned char>(plain ^ ((t * (t ^ 1)) >> 8));
        Stir(plain);
    }
}

void ZipCipher::Decipher(unsigned char* bytes, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        const uint32_t t = (keys_[2] | 2) & 0xFFFF;
        const auto plain = static_cast<unsigned char>(bytes[i] ^ ((t * (t ^ 1)) >> 8));
        // Stirs the recovered byte, not the enciphered one, to match Encipher.
        Stir(plain);
        bytes[i] = plain;
    }
}

}  // namespace DWFPackage
