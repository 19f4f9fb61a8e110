#pragma once
// The remote-copy server's packets: a little-endian 32-bit total length L
// (header included), a 32-bit id and L - 8 bytes of payload. A read may hold
// several packets or part of one.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor::remote {

enum PacketId : std::uint32_t {
    kMore = 1,            // send the next piece
    kAnnounce = 2,        // a stream: 4-byte size, then an info text
    kRefused = 4,
    kAccepted = 5,
    kStopReceiving = 6,
    kStopSending = 7,
    kMessage = 8,
    kPing = 9,
    kPong = 10,
    kIdentity = 11,
    kWhoAreYou = 12,
    kDisconnectAll = 13,
    kDisconnectYou = 14,
    kKickedOut = 15,
    kNameInUse = 16,
    kNotLetIn = 17,
    kAdmitted = 18,
    kPiece = 19,
    kReceived = 20,
};

inline constexpr std::size_t kHeaderSize = 8;
inline constexpr std::size_t kMaxPayload = 1u << 20;   // more is a broken connection
inline constexpr std::size_t kMaxPiece = 65535;        // one piece of a stream

struct Packet {
    std::uint32_t id = 0;
    std::string payload;
};

std::string encodePacket(std::uint32_t id, std::string_view payload = {});
// Packet 2: the size, then the info text.
std::string announcePacket(std::uint32_t size, std::string_view info);
std::uint32_t readU32(std::string_view bytes, std::size_t at);
void appendU32(std::string& out, std::uint32_t v);

// Cuts packets out of what the socket delivers.
class PacketCutter {
public:
    // Adds a read; the packets completed by it, in order. Nothing (and
    // broken() from then on) when a length is below 8 or above 8 + 1 MiB.
    std::optional<std::vector<Packet>> feed(std::string_view bytes);
    std::size_t rest() const { return buffer_.size(); }
    bool broken() const { return broken_; }

private:
    std::string buffer_;
    bool broken_ = false;
};

// What ends the connection for the remote copy: 4, 6, 7 and 13 to 17.
bool lostConnection(std::uint32_t id);

}  // namespace qor::remote
