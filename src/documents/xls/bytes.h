/*
 * Reads and writes little-endian 8-, 16-, 32-bit and double values in the byte strings of XLS
 * records. The rd functions throw XlsError when the value would run past the end of the data. rd32
 * and rdDouble are built from rd16, so they get the same bound. The wr functions overwrite bytes
 * in place, so the caller must make sure they exist. The put functions append to the end of the
 * string.
 */
#pragma once
// Little-endian reads and writes over byte strings, bounds-checked on read.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "documents/xls/xls_error.h"

namespace qor::xls {

inline std::uint8_t rd8(std::string_view s, std::size_t off) {
    if (off + 1 > s.size()) throw XlsError("Fisier XLS deteriorat (date scurte).");
    return static_cast<std::uint8_t>(s[off]);
}
inline std::uint16_t rd16(std::string_view s, std::size_t off) {
    // The second test catches an offset so close to the largest size_t that off + 2 wraps around
    // to a small number.
    if (off + 2 > s.size() || off + 2 < off) throw XlsError("Fisier XLS deteriorat (date scurte).");
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(s[off]) | (static_cast<std::uint8_t>(s[off + 1]) << 8));
}
inline std::uint32_t rd32(std::string_view s, std::size_t off) {
    // Example: the bytes 01 02 03 04 give 0x04030201.
    return rd16(s, off) | (static_cast<std::uint32_t>(rd16(s, off + 2)) << 16);
}
inline double rdDouble(std::string_view s, std::size_t off) {
    std::uint64_t v = rd32(s, off) | (static_cast<std::uint64_t>(rd32(s, off + 4)) << 32);
    double d;
    // memcpy carries the 64-bit IEEE bit pattern into the double without a pointer cast.
    std::memcpy(&d, &v, 8);
    return d;
}
inline void wr16(std::string& s, std::size_t off, std::uint16_t v) {
    s[off] = static_cast<char>(v & 0xFF);
    s[off + 1] = static_cast<char>(v >> 8);
}
inline void wr32(std::string& s, std::size_t off, std::uint32_t v) {
    wr16(s, off, static_cast<std::uint16_t>(v));
    wr16(s, off + 2, static_cast<std::uint16_t>(v >> 16));
}
inline void put8(std::string& s, std::uint8_t v) { s.push_back(static_cast<char>(v)); }
inline void put16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}
inline void put32(std::string& s, std::uint32_t v) {
    put16(s, static_cast<std::uint16_t>(v));
    put16(s, static_cast<std::uint16_t>(v >> 16));
}
inline void putDouble(std::string& s, double d) {
    std::uint64_t v;
    std::memcpy(&v, &d, 8);
    put32(s, static_cast<std::uint32_t>(v));
    put32(s, static_cast<std::uint32_t>(v >> 32));
}

}  // namespace qor::xls
