/*
 * Exchange drives one request-and-answer transfer with the remote copy server as an event-driven
 * state machine. Each event (packet, timers, closed, stop) returns a Reaction telling the caller
 * what to send, what progress to show and whether to close. After kAdmitted the request file is
 * announced and sent in pieces, one per kAccepted or kMore, until kReceived; that file is then
 * deleted. The server's kAnnounce opens the answer file, and each piece is answered with kMore or,
 * on the last byte, kReceived. lost() ends the exchange with an error and deletes the files unless
 * the answer is complete; once finished_ is set, later events do nothing.
 */
#include "backup/remote/exchange.h"

#include <fcntl.h>
#include <unistd.h>

#include "backup/remote/exchange_files.h"

namespace qor::remote {

namespace fs = std::filesystem;

Exchange::Exchange(ExchangeSetup setup) : setup_(std::move(setup)) {}

// An exchange dropped before it finished leaves neither file behind.
Exchange::~Exchange() {
    if (!finished_) dropFiles();
}

void Exchange::dropFiles() {
    if (request_.is_open()) request_.close();
    if (answer_.is_open()) answer_.close();
    std::error_code ec;
    fs::remove(setup_.request, ec);
    fs::remove(setup_.answer, ec);
}

Reaction Exchange::connected() { return {}; }

Reaction Exchange::nextPiece() {
    Reaction r;
    r.position = static_cast<std::int64_t>(requestSent_);
    // Once the whole request is out, only the position is reported.
    if (requestSent_ >= requestSize_) return r;
    // Each piece is the smaller of kMaxPiece and the bytes still unsent.
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kMaxPiece, requestSize_ - requestSent_));
    std::string piece(n, '\0');
    request_.read(piece.data(), static_cast<std::streamsize>(n));
    // A short read means the request file changed under the transfer.
    if (request_.gcount() != static_cast<std::streamsize>(n)) return lost();
    requestSent_ += n;
    r.send.push_back(encodePacket(kPiece, piece));
    r.position = static_cast<std::int64_t>(requestSent_);
    return r;
}

Reaction Exchange::packet(const Packet& p) {
    if (finished_) return {};
    Reaction r;
    switch (p.id) {
    case kWhoAreYou:
        // The identity is sent as it stands, without going through encodePacket.
        r.send.push_back(setup_.identity);
        return r;
    case kPing:
        r.send.push_back(encodePacket(kPong));
        return r;
    case kPong:
        // Clearing the flag is what keeps the next pingTick from treating the link as dead.
        pingPending_ = false;
        return r;
    case kAdmitted: {
        // A repeated kAdmitted is ignored, so the request is announced only once.
        if (admitted_) return r;
        admitted_ = true;
        // Admitted: the request goes out.
        phase_ = Phase::Sending;
        std::error_code ec;
        requestSize_ = fs::file_size(setup_.request, ec);
        request_.open(setup_.request, std::ios::binary);
        if (ec || !request_) return lost();
        r.progressText = std::string(kTextSending);
        r.position = 0;
        r.maximum = static_cast<std::int64_t>(requestSize_);
        // The announced size is cut to 32 bits.
        r.send.push_back(announcePacket(static_cast<std::uint32_t>(requestSize_), "\"trimit\""));
        return r;
    }
    case kAccepted:
    case kMore: {
        // While sending, each kAccepted or kMore releases the next piece; after kReceived they are
        // ignored.
        if (phase_ == Phase::Sending && !requestReceived_) return nextPiece();
        if (phase_ == Phase::Receiving && p.id == kAccepted) return r;
        return r;
    }
    case kReceived: {
        if (phase_ != Phase::Sending) return r;
        requestReceived_ = true;
        phase_ = Phase::Done;
        request_.close();
        std::error_code ec;
        // The server has the whole request, so its file is deleted and the exchange waits for the
        // answer.
        fs::remove(setup_.request, ec);
        r.progressText = std::string(kTextWaiting);
        r.position = 0;
        return r;
    }
    case kAnnounce: {
        // An answer is accepted only once, only after the request arrived, and only with a 4-byte
        // size of at least 1.
        if (p.payload.size() < 4 || answerAnnounced_ || !requestReceived_) return lost();
        const std::uint32_t size = readU32(p.payload, 0);
        if (size < 1) return lost();
        answerAnnounced_ = true;
        answerSize_ = size;
        // The answer file is first opened with mode 0600 and O_NOFOLLOW, so fd < 0 when a link
        // stands at that path.
        const int fd = ::open(setup_.answer.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) ::close(fd);
        answer_.open(setup_.answer, std::ios::binary | std::ios::trunc);
        if (fd < 0 || !answer_) {
            r.send.push_back(encodePacket(kRefused));
            // lost(r) keeps the kRefused packet in the reaction, so it still goes out before the
            // close.
            return lost(r);
        }
        phase_ = Phase::Receiving;
        r.send.push_back(encodePacket(kAccepted));
        r.progressText = std::string(kTextReceiving);
        r.position = 0;
        r.maximum = size;
        r.restartSilence = true;
        return r;
    }
    case kPiece: {
        if (phase_ != Phase::Receiving) return lost();
        // With 1000 bytes announced and 900 received, a 200-byte piece would reach 1100 and ends
        // the exchange.
        if (answerGot_ + p.payload.size() > answerSize_) return lost();
        answer_.write(p.payload.data(), static_cast<std::streamsize>(p.payload.size()));
        if (!answer_) return lost();
        answerGot_ += p.payload.size();
        r.position = static_cast<std::int64_t>(answerGot_);
        r.restartSilence = true;
        if (answerGot_ < answerSize_) {
            r.send.push_back(encodePacket(kMore));
        } else {
            answer_.close();
            // The answer counts as complete only when the stream closed without error.
            answerComplete_ = !answer_.fail();
            phase_ = Phase::Done;
            r.send.push_back(encodePacket(kReceived));
        }
        return r;
    }
    default:
        // Ids for which lostConnection is true end the exchange; all others are ignored.
        if (lostConnection(p.id)) return lost();
        return r;  // 8, 21-24 and unknown ids are ignored
    }
}

Reaction Exchange::lost(Reaction r) {
    if (finished_) return r;
    // Mid-transfer the error is always the transfer error, while in the other phases an earlier
    // error is kept. A complete answer in Done keeps both files.
    if (phase_ == Phase::Sending || phase_ == Phase::Receiving) {
        dropFiles();
        error_ = std::string(kTransferError);
    } else if (phase_ == Phase::Done && !answerComplete_) {
        // Closed without answering.
        dropFiles();
        if (error_.empty()) error_ = std::string(kErrorNoAnswer);
    } else if (phase_ == Phase::Connecting) {
        dropFiles();
        if (error_.empty()) error_ = std::string(kErrorNoAnswer);
    }
    phase_ = Phase::Lost;
    // After stop() or waitTimer the message becomes kErrorStopped once admitted and kErrorTooLong
    // before that, replacing any earlier one.
    if (stop_) error_ = std::string(admitted_ ? kErrorStopped : kErrorTooLong);
    finished_ = true;
    r.close = true;
    return r;
}

Reaction Exchange::badPacket() { return lost(); }

Reaction Exchange::waitTimer() {
    // Once the server has announced its answer the wait timer no longer matters.
    if (finished_ || answerAnnounced_) return {};
    error_ = std::string(kErrorNoAnswer);
    stop_ = true;
    return lost();
}

Reaction Exchange::silenceTimer() {
    if (finished_) return {};
    // A server that keeps the line open after the whole answer: done.
    if (answerComplete_) {
        Reaction r = closed();
        r.close = true;
        return r;
    }
    if (phase_ != Phase::Receiving) return {};
    return lost();
}

Reaction Exchange::pingTick() {
    if (finished_) return {};
    // A second tick while the previous ping still lacks its pong counts as a lost connection.
    if (pingPending_) return lost();  // a ping without pong
    pingPending_ = true;
    Reaction r;
    r.send.push_back(encodePacket(kPing));
    return r;
}

Reaction Exchange::closed() {
    if (finished_) return {};
    // A close after the whole answer is the success path; both files are kept.
    if (answerComplete_) {
        finished_ = true;
        phase_ = Phase::Done;
        Reaction r;
        r.progressText = std::string(kTextDone);
        return r;
    }
    return lost();
}

Reaction Exchange::stop() {
    if (finished_) return {};
    stop_ = true;
    // Stopping after a complete answer finishes without an error and keeps the answer file.
    if (answerComplete_) {
        // The answer is whole: the exchange has what it needs.
        finished_ = true;
        Reaction r;
        r.close = true;
        return r;
    }
    return lost();
}

}  // namespace qor::remote
