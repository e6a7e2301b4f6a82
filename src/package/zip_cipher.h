// Traditional ZIP encryption: three keys, set up from the password and stirred by every
// plain byte, encipher and decipher an entry's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace DWFPackage {

class ZipCipher {
public:
    explicit ZipCipher(std::string_view password = std::string_view());

    void Encipher(unsigned char* bytes, size_t length);
    void Decipher(unsigned char* bytes, size_t length);

private:
    void Stir(unsigned char plain);
    uint32_t keys_[3];
};

}  // namespace DWFPackage
