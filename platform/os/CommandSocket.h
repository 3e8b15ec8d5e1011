#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace platform::os {

// Only a peer of the same user may talk to the engine.
bool IsPeerUserAllowed(uid_t peerUid, uid_t ownUid);

// A local stream socket on which other programs of the same user send the
// engine one-line messages. The socket file is created with mode 0600 and
// every connection's peer credentials are checked (SO_PEERCRED). Nothing
// blocks: `Poll` accepts what waits and reads what has arrived.
//
// A message is the bytes up to a line feed (a CR before it is dropped),
// taken up to its first NUL byte. A line longer than kMaxMessage bytes is
// discarded whole; the bytes left when a peer closes without a last line
// feed are one message, bounded by what it sent.
//
// At most kMaxPeers connections are open at once; later ones wait in the
// listening queue (as long as the system's limit on it) until a slot is
// free, so a line sent while the engine is busy is read later, not lost.
// A peer that has sent no whole line for the idle time (nothing, or half a
// line) is closed; and while a new peer waits with every slot taken, the
// peer that has been idle longest gives up its slot once it has been idle
// for the slot time. So connections that stay open cannot shut others out.
class CommandSocket {
 public:
  using Milliseconds = std::chrono::milliseconds;
  static constexpr size_t kMaxMessage = 8192;
  static constexpr size_t kMaxPeers = 8;
  // Bytes read from one peer per poll, so that a flood cannot hold a frame.
  static constexpr size_t kReadPerPoll = 65536;
  static constexpr Milliseconds kIdleTime{10000};
  static constexpr Milliseconds kSlotTime{1000};

  CommandSocket() = default;
  ~CommandSocket();
  CommandSocket(const CommandSocket&) = delete;
  CommandSocket& operator=(const CommandSocket&) = delete;

  // Listens on `hostPath`. A stale socket file there is replaced; any other
  // kind of file is left alone and the open fails. `error` says why.
  bool Open(const std::string& hostPath, std::string& error);
  // Closes every connection and removes the socket file.
  void Close();
  bool IsOpen() const { return listenFd_ >= 0; }
  const std::string& Path() const { return path_; }

  // Complete messages in arrival order go to `messages`; refused peers,
  // dropped lines and similar events, as short English texts, to `notes`.
  void Poll(std::vector<std::string>& messages, std::vector<std::string>& notes);

  // Tests shorten the times.
  void SetIdleTimes(Milliseconds idle, Milliseconds slot) {
    idleTime_ = idle;
    slotTime_ = slot;
  }

 private:
  using Clock = std::chrono::steady_clock;
  struct Peer {
    int fd = -1;
    std::string pending;    // bytes of the line being received
    bool discarding = false;  // the current line grew too long
    Clock::time_point lastLine;  // accepted, or its last whole line
  };
  void Accept(std::vector<std::string>& notes);
  // Closes the peers idle too long, and, when `slotWanted`, the one idle
  // longest if every slot is taken and it has been idle the slot time.
  void CloseIdle(bool slotWanted, std::vector<std::string>& notes);
  // Reads the peers marked ready (those past the marks are not); closes the
  // ones that are done.
  void ReadReady(const std::vector<bool>& ready, std::vector<std::string>& messages,
                 std::vector<std::string>& notes);
  // False when the peer is done (closed or failed).
  bool Read(Peer& peer, std::vector<std::string>& messages, std::vector<std::string>& notes);

  int listenFd_ = -1;
  std::string path_;
  std::vector<Peer> peers_;
  Milliseconds idleTime_ = kIdleTime;
  Milliseconds slotTime_ = kSlotTime;
};

}  // namespace platform::os
