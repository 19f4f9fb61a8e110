#pragma once
// One zlib stream made of independently compressed pieces, so that the pieces
// can be deflated on several cores. Each piece is raw deflate at level 9,
// primed with the last 32 KiB of the input before it; every piece but the last
// ends with a sync flush (byte aligned, no final block), the last one with the
// final block. The pieces joined, between the zlib header and the Adler-32 of
// the whole input, form one ordinary zlib stream that any inflater reads.
// The bytes depend only on the input and the piece size, never on how many
// threads did the work. A file no larger than one piece gives exactly what
// compress2(level 9) gives.
#include <cstddef>
#include <string>
#include <string_view>

namespace qor::backup {

inline constexpr std::size_t kDeflateWindow = 32768;
// The zlib header written by zlib for level 9 (CMF 0x78, FLG 0xDA).
inline constexpr unsigned char kZlibHeader[2] = {0x78, 0xDA};

struct DeflatedPiece {
    std::string bytes;          // raw deflate data
    unsigned long adler = 1;    // Adler-32 of this piece's input alone
    std::size_t length = 0;     // input length
};

// Deflates one piece. `dictionary` is the input just before it (only its last
// 32 KiB are used; empty for the first piece). Throws std::runtime_error when
// zlib fails (out of memory).
DeflatedPiece deflatePiece(std::string_view input, std::string_view dictionary, bool last);

// Adler-32 of a+b from the sums of a and b and the length of b.
unsigned long combineAdler(unsigned long a, unsigned long b, std::size_t lengthB);

// A whole zlib stream of `input`, built sequentially from pieces of `pieceSize`.
std::string deflateInPieces(std::string_view input, std::size_t pieceSize);

}  // namespace qor::backup
