/*
 * Builds one zlib stream from separately deflated pieces. deflatePiece compresses one slice as raw
 * deflate primed with the input before it, and returns the bytes with that slice's own Adler-32
 * and length. deflateInPieces walks the input in pieceSize steps and appends each piece after the
 * two-byte header. It folds the piece sums together with combineAdler and ends with the combined
 * Adler-32. The pieces must be joined in input order, because each one's dictionary is the input
 * that precedes it.
 */
#include "backup/zlib_pieces.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace qor::backup {

DeflatedPiece deflatePiece(std::string_view input, std::string_view dictionary, bool last) {
    DeflatedPiece out;
    out.length = input.size();
    out.adler = adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(input.data()),
                        static_cast<uInt>(input.size()));

    // Negative window bits of 15 give raw deflate with a 32 KiB window, so the piece carries no
    // header or trailer of its own.
    z_stream s{};
    if (deflateInit2(&s, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    if (!dictionary.empty()) {
        // Only the last 32 KiB can be referenced by the window; a 100000-byte prefix, for example,
        // is cut to its last 32768 bytes.
        if (dictionary.size() > kDeflateWindow) dictionary = dictionary.substr(dictionary.size() - kDeflateWindow);
        if (deflateSetDictionary(&s, reinterpret_cast<const Bytef*>(dictionary.data()),
                                 static_cast<uInt>(dictionary.size())) != Z_OK) {
            deflateEnd(&s);
            throw std::runtime_error("deflateSetDictionary");
        }
    }
    // deflateBound covers Z_FINISH; a sync flush adds at most an empty stored
    // block and a few bits.
    out.bytes.resize(deflateBound(&s, static_cast<uLong>(input.size())) + 16);
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    s.avail_in = static_cast<uInt>(input.size());
    s.next_out = reinterpret_cast<Bytef*>(out.bytes.data());
    s.avail_out = static_cast<uInt>(out.bytes.size());
    const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
    int rc;
    for (;;) {
        rc = deflate(&s, flush);
        if (rc == Z_STREAM_ERROR) break;
        // A sync flush is complete only when all input has been consumed and output space still
        // remains. Z_FINISH is complete only at Z_STREAM_END. Until then deflate is called again.
        if (last ? rc == Z_STREAM_END : (s.avail_in == 0 && s.avail_out != 0)) break;
        if (s.avail_out == 0) {  // not expected with the bound above; grow and go on
            std::size_t used = out.bytes.size();
            out.bytes.resize(used * 2);
            s.next_out = reinterpret_cast<Bytef*>(out.bytes.data() + used);
            s.avail_out = static_cast<uInt>(out.bytes.size() - used);
        }
    }
    // Drops the unused tail of the buffer, keeping exactly the bytes deflate wrote.
    out.bytes.resize(out.bytes.size() - s.avail_out);
    deflateEnd(&s);
    if (rc == Z_STREAM_ERROR) throw std::runtime_error("deflate");
    return out;
}

unsigned long combineAdler(unsigned long a, unsigned long b, std::size_t lengthB) {
    return adler32_combine(a, b, static_cast<z_off_t>(lengthB));
}

std::string deflateInPieces(std::string_view input, std::size_t pieceSize) {
    std::string out(reinterpret_cast<const char*>(kZlibHeader), 2);
    unsigned long adler = adler32(0L, Z_NULL, 0);
    std::size_t pos = 0;
    do {
        // An empty input still makes one piece of zero bytes with last set, so the stream gets its
        // final block.
        std::size_t n = std::min(pieceSize, input.size() - pos);
        bool last = pos + n == input.size();
        auto p = deflatePiece(input.substr(pos, n), input.substr(0, pos), last);
        out += p.bytes;
        adler = combineAdler(adler, p.adler, p.length);
        pos += n;
    } while (pos < input.size());
    // The Adler-32 trailer is written most significant byte first, as the zlib format requires.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((adler >> shift) & 0xFF));
    return out;
}

}  // namespace qor::backup
