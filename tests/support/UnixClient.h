#pragma once
// A client end of a local (Unix domain) stream socket, as a sender of
// console lines opens one.
#include <string>

namespace kelvo_test {

// Connects to the socket at `path`; -1 when that fails. With `wait` false
// the connect does not wait: it fails at once when the listening queue is
// full, as a sender with a time-out does.
int ConnectUnix(const std::string& path, bool wait = true);

}  // namespace kelvo_test
