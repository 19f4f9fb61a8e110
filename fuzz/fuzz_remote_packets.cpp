// The remote-copy server's packets as reads cut them: the first byte of the
// input chooses the read sizes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "backup/remote/packets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t step = 1 + data[0] % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    qor::remote::PacketCutter cut;
    std::size_t total = 0;
    for (std::size_t pos = 0; pos < bytes.size(); pos += step) {
        auto packets = cut.feed(bytes.substr(pos, step));
        if (!packets) break;
        for (const auto& p : *packets) {
            if (p.payload.size() > qor::remote::kMaxPayload) __builtin_trap();
            total += p.payload.size() + qor::remote::kHeaderSize;
        }
    }
    if (!cut.broken() && total + cut.rest() != bytes.size()) __builtin_trap();
    return 0;
}
