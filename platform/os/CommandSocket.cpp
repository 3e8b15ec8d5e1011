#include "platform/os/CommandSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform::os {
namespace {

void TakeMessage(std::string& line, std::vector<std::string>& messages) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  size_t nul = line.find('\0');
  if (nul != std::string::npos) line.resize(nul);
  messages.push_back(std::move(line));
  line.clear();
}

}  // namespace

bool IsPeerUserAllowed(uid_t peerUid, uid_t ownUid) { return peerUid == ownUid; }

CommandSocket::~CommandSocket() { Close(); }

bool CommandSocket::Open(const std::string& hostPath, std::string& error) {
  Close();
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (hostPath.empty() || hostPath.size() >= sizeof addr.sun_path) {
    error = "Path Too Long";
    return false;
  }
  std::memcpy(addr.sun_path, hostPath.c_str(), hostPath.size() + 1);
  struct stat st;
  if (lstat(hostPath.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      error = "Path Is Not a Socket";
      return false;
    }
    unlink(hostPath.c_str());
  }
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  // The file is born 0600: no other user may connect, not even for a moment.
  mode_t old = umask(0177);
  int bound = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  int bindErr = errno;
  umask(old);
  // The kernel keeps connections (and the line each sent) until the next
  // poll: a long frame, a level loading, must not make a sender's connect
  // fail. The system caps the queue at its own limit.
  if (bound != 0 || listen(fd, SOMAXCONN) != 0) {
    error = std::strerror(bound != 0 ? bindErr : errno);
    close(fd);
    if (bound == 0) unlink(hostPath.c_str());
    return false;
  }
  chmod(hostPath.c_str(), 0600);
  listenFd_ = fd;
  path_ = hostPath;
  return true;
}

void CommandSocket::Close() {
  for (Peer& p : peers_) close(p.fd);
  peers_.clear();
  if (listenFd_ >= 0) {
    close(listenFd_);
    listenFd_ = -1;
    struct stat st;
    if (lstat(path_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) unlink(path_.c_str());
  }
  path_.clear();
}

void CommandSocket::Accept(std::vector<std::string>& notes) {
  // With every slot taken the rest wait in the kernel's queue, lines and
  // all, until a peer is done: a connection is never closed unread.
  while (peers_.size() < kMaxPeers) {
    int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) {
      notes.push_back("Connection Refused (no peer credentials)");
      close(fd);
      continue;
    }
    if (!IsPeerUserAllowed(cred.uid, geteuid())) {
      notes.push_back("Connection Refused (uid " + std::to_string(cred.uid) + ")");
      close(fd);
      continue;
    }
    Peer p;
    p.fd = fd;
    p.lastLine = Clock::now();
    peers_.push_back(std::move(p));
  }
}

bool CommandSocket::Read(Peer& peer, std::vector<std::string>& messages, std::vector<std::string>& notes) {
  char buf[4096];
  size_t total = 0;

  while (total < kReadPerPoll) {
    ssize_t n = recv(peer.fd, buf, sizeof buf, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK;
    }
    if (n == 0) {
      // Closed: what is left without a line feed is the last message.
      if (!peer.discarding && !peer.pending.empty()) TakeMessage(peer.pending, messages);
      return false;
    }
    total += static_cast<size_t>(n);
    for (ssize_t i = 0; i < n; ++i) {
      char c = buf[i];
      if (c == '\n') {
        peer.lastLine = Clock::now();
        if (peer.discarding) {
          peer.discarding = false;
        } else {
          TakeMessage(peer.pending, messages);
        }
        continue;
      }
      if (peer.discarding) continue;
      if (peer.pending.size() >= kMaxMessage) {
        notes.push_back("Message Too Long (over " + std::to_string(kMaxMessage) + " bytes), dropped");
        peer.pending.clear();
        peer.discarding = true;
        continue;
      }
      peer.pending.push_back(c);
    }
  }
  return true;
}

void CommandSocket::Poll(std::vector<std::string>& messages, std::vector<std::string>& notes) {
  if (listenFd_ < 0) return;
  // One readiness check for the socket and every peer: a quiet pass makes
  // no other call (accepting would make and free a socket in the kernel).
  pollfd fds[1 + kMaxPeers];
  const size_t known = peers_.size();
  fds[0] = pollfd{listenFd_, POLLIN, 0};
  for (size_t i = 0; i < known; ++i) fds[1 + i] = pollfd{peers_[i].fd, POLLIN, 0};
  if (poll(fds, static_cast<nfds_t>(1 + known), 0) <= 0) {
    CloseIdle(false, notes);
    return;
  }
  std::vector<bool> ready(known);
  for (size_t i = 0; i < known; ++i) ready[i] = fds[1 + i].revents != 0;
  // What has arrived is read before anyone counts as idle: a long frame
  // must not close a peer whose line has been waiting.
  ReadReady(ready, messages, notes);
  CloseIdle(fds[0].revents != 0, notes);
  if (fds[0].revents != 0) {
    const size_t old = peers_.size();
    Accept(notes);
    // Peers accepted just now are read at once, as they always were.
    std::vector<bool> fresh(peers_.size(), false);
    for (size_t i = old; i < fresh.size(); ++i) fresh[i] = true;
    ReadReady(fresh, messages, notes);
  }
}

void CommandSocket::ReadReady(const std::vector<bool>& ready, std::vector<std::string>& messages,
                              std::vector<std::string>& notes) {
  size_t kept = 0;
  for (size_t i = 0; i < peers_.size(); ++i) {
    if (i >= ready.size() || !ready[i] || Read(peers_[i], messages, notes)) {
      if (kept != i) peers_[kept] = std::move(peers_[i]);
      ++kept;
    } else {
      close(peers_[i].fd);
    }
  }
  peers_.resize(kept);
}

void CommandSocket::CloseIdle(bool slotWanted, std::vector<std::string>& notes) {
  const Clock::time_point now = Clock::now();
  size_t kept = 0;
  for (size_t i = 0; i < peers_.size(); ++i) {
    if (now - peers_[i].lastLine >= idleTime_) {
      char note[80];
      std::snprintf(note, sizeof note, "Connection Closed (no whole line for %g s)",
                    std::chrono::duration<double>(idleTime_).count());
      notes.push_back(note);
      close(peers_[i].fd);
      continue;
    }
    if (kept != i) peers_[kept] = std::move(peers_[i]);
    ++kept;
  }
  peers_.resize(kept);
  if (!slotWanted || peers_.size() < kMaxPeers) return;
  size_t oldest = 0;
  for (size_t i = 1; i < peers_.size(); ++i) {
    if (peers_[i].lastLine < peers_[oldest].lastLine) oldest = i;
  }
  if (now - peers_[oldest].lastLine < slotTime_) return;
  notes.push_back("Connection Closed (idle, its slot given to a new peer)");
  close(peers_[oldest].fd);
  peers_.erase(peers_.begin() + static_cast<std::ptrdiff_t>(oldest));
}

}  // namespace platform::os
