/*
 * Encodes and cuts remote-copy packets. encodePacket writes the length and id little-endian before
 * the payload. PacketCutter keeps unread bytes across reads and hands out each packet once its
 * last byte has arrived.
 */
#include "backup/remote/packets.h"

namespace qor::remote {

// Needs four bytes from at onward; feed checks that they are buffered before each call.
std::uint32_t readU32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

void appendU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

std::string encodePacket(std::uint32_t id, std::string_view payload) {
    std::string out;
    out.reserve(kHeaderSize + payload.size());
    // The length counts the 8-byte header, so an empty payload gives a length of 8.
    appendU32(out, static_cast<std::uint32_t>(kHeaderSize + payload.size()));
    appendU32(out, id);
    out.append(payload);
    return out;
}

std::string announcePacket(std::uint32_t size, std::string_view info) {
    std::string payload;
    appendU32(payload, size);
    payload.append(info);
    return encodePacket(kAnnounce, payload);
}

std::optional<std::vector<Packet>> PacketCutter::feed(std::string_view bytes) {
    if (broken_) return std::nullopt;
    buffer_.append(bytes);
    std::vector<Packet> out;
    std::size_t pos = 0;
    // A length is read only once a whole header is buffered. With 12 bytes announcing a length of
    // 20, the loop stops and keeps all 12 bytes for the next read.
    while (buffer_.size() - pos >= kHeaderSize) {
        const std::uint32_t len = readU32(buffer_, pos);
        // A bad length poisons the cutter for good: the buffer is dropped, and every later feed
        // returns nothing.
        if (len < kHeaderSize || len > kHeaderSize + kMaxPayload) {
            broken_ = true;
            buffer_.clear();
            return std::nullopt;
        }
        if (buffer_.size() - pos < len) break;
        out.push_back(Packet{readU32(buffer_, pos + 4), buffer_.substr(pos + kHeaderSize, len - kHeaderSize)});
        pos += len;
    }
    // A single erase after the loop keeps only the unfinished tail.
    buffer_.erase(0, pos);
    return out;
}

bool lostConnection(std::uint32_t id) {
    return id == kRefused || id == kStopReceiving || id == kStopSending || (id >= kDisconnectAll && id <= kNotLetIn);
}

}  // namespace qor::remote
