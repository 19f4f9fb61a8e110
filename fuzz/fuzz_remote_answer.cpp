// The remote-copy server's answer file: its lines and attachment list.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "backup/remote/exchange_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // parseAnswer also gets the input size, so the attachment sizes can be checked against the
    // bytes that follow the header.
    const auto a = qor::remote::parseAnswer(text, size);
    std::uint64_t sum = 0;
    for (const auto& t : a.attachments) {
        // Each attachment name the parser keeps must pass plainAttachmentName.
        if (!qor::remote::plainAttachmentName(t.name)) __builtin_trap();
        sum += t.size;
    }
    // An accepted answer that lists attachments must be ended, and their sizes must fit after the
    // header: 100 bytes with headerSize 40 allow at most 60.
    if (!a.refused && !a.attachments.empty() && (!a.ended || sum > size - a.headerSize)) __builtin_trap();
    return 0;
}
