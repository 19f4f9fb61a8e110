#pragma once
// One exchange with the remote-copy server as a state machine: fed with the
// connection's events, it answers with the packets to send and says when to
// close, while it moves the request out of its file and the answer into its
// file, piece by piece. The connection (qornet) and the timers drive it.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backup/remote/packets.h"

namespace qor::remote {

// The phases of an exchange.
enum class Phase { Connecting = 0, Sending = 1, Receiving = 2, Done = 3, Lost = 4 };

inline constexpr int kWaitSeconds = 60;   // from connecting; also the longest silence of the answer
inline constexpr int kPingSeconds = 30;

struct ExchangeSetup {
    std::string identity;                  // the whole packet 11
    std::filesystem::path request;         // the request file (deleted once received)
    std::filesystem::path answer;          // the answer file ("Primit.cmd")
};

// What the driver must do after an event.
struct Reaction {
    std::vector<std::string> send;         // packets, in order
    bool close = false;                    // close the connection
    bool restartSilence = false;           // (re)start the silence timer of the answer
    std::string progressText;              // a new progress text, when not empty
    std::int64_t position = -1, maximum = -1;  // progress, when not -1
};

class Exchange {
public:
    explicit Exchange(ExchangeSetup setup);
    ~Exchange();
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    Reaction connected();
    Reaction packet(const Packet& p);
    Reaction badPacket();                  // a length the cutter refused
    Reaction waitTimer();                  // 60 s from connecting, before the answer is announced
    Reaction silenceTimer();               // 60 s without a piece of the answer
    Reaction pingTick();
    Reaction closed();
    Reaction stop();                       // the window was closed

    Phase phase() const { return phase_; }
    bool stopMark() const { return stop_; }
    // Finished: the connection is closed or lost, or stopped.
    bool finished() const { return finished_; }
    // The exchange succeeded: the whole answer is in its file.
    bool succeeded() const { return finished_ && answerComplete_ && error_.empty(); }
    const std::string& error() const { return error_; }
    bool admitted() const { return admitted_; }

private:
    Reaction lost(Reaction r = {});
    Reaction nextPiece();
    void dropFiles();

    ExchangeSetup setup_;
    Phase phase_ = Phase::Connecting;
    bool stop_ = false, finished_ = false, admitted_ = false, pingPending_ = false;
    bool requestReceived_ = false, answerAnnounced_ = false, answerComplete_ = false;
    std::string error_;
    std::ifstream request_;
    std::uint64_t requestSize_ = 0, requestSent_ = 0;
    std::ofstream answer_;
    std::uint64_t answerSize_ = 0, answerGot_ = 0;
};

// The texts of an exchange.
inline constexpr std::string_view kTextChecking = "Verific conexiunea...";
inline constexpr std::string_view kTextConnecting = "Conectare Server...";
inline constexpr std::string_view kTextSending = "Transmit comanda...";
inline constexpr std::string_view kTextWaiting = "Astept raspuns...";
inline constexpr std::string_view kTextReceiving = "Primesc raspunsul...";
inline constexpr std::string_view kTextDone = "Terminat.";
inline constexpr std::string_view kErrorNoInternet = "Nu aveti internet!";
inline constexpr std::string_view kErrorTooLong = "Timp de asteptare prea mare!";
inline constexpr std::string_view kErrorNoAnswer = "Serverul nu raspunde!";
inline constexpr std::string_view kErrorStopped = "Oprire fortata.";

}  // namespace qor::remote
