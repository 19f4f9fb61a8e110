// The remote-copy server's packets as reads cut them (the first byte of the
// input chooses the read sizes), fed to an exchange as the connection does.
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "backup/remote/exchange.h"
#include "backup/remote/packets.h"

namespace {

// A folder of this process, removed at exit (kept alive until then).
const std::filesystem::path& scratch() {
    static const auto* dir = [] {
        auto* d = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                            ("qor-fuzz-remote-" + std::to_string(::getpid())));
        std::filesystem::create_directories(*d);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratch(), ec);
        });
        return d;
    }();
    return *dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t step = 1 + data[0] % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto& dir = scratch();
    {
        std::ofstream req(dir / "Comanda", std::ios::binary | std::ios::trunc);
        req << "/INFO\r\n/END\r\n";
    }
    qor::remote::Exchange ex({qor::remote::encodePacket(qor::remote::kIdentity, "x"), dir / "Comanda",
                              dir / "Primit.cmd"});
    ex.connected();
    qor::remote::PacketCutter cut;
    std::size_t total = 0;
    for (std::size_t pos = 0; pos < bytes.size(); pos += step) {
        auto packets = cut.feed(bytes.substr(pos, step));
        if (!packets) {
            ex.badPacket();
            break;
        }
        for (const auto& p : *packets) {
            if (p.payload.size() > qor::remote::kMaxPayload) __builtin_trap();
            total += p.payload.size() + qor::remote::kHeaderSize;
            for (const std::string& out : ex.packet(p).send)
                if (out.size() < qor::remote::kHeaderSize || out.size() > qor::remote::kHeaderSize + 65535 + 4)
                    __builtin_trap();
        }
        if (data[0] & 0x80) ex.pingTick();
    }
    ex.closed();
    if (!cut.broken() && total + cut.rest() != bytes.size()) __builtin_trap();
    // An exchange that did not succeed leaves no file behind.
    if (!ex.succeeded() && std::filesystem::exists(dir / "Primit.cmd")) __builtin_trap();
    std::error_code ec;
    std::filesystem::remove(dir / "Primit.cmd", ec);
    return 0;
}
