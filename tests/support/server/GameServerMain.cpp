// The test game server on its own, for trying the login and the run game's
// ranking by hand:
//   kelvo_game_server [--port N] [--user name:password:number]... [--misbehave kind]
// kinds: none, slow, endless, redirect, short, types, close.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "tests/support/GameServer.h"

namespace {
volatile std::sig_atomic_t g_Quit = 0;
// Sets a flag of the type a signal handler may write; the work of stopping stays in main.
void OnSignal(int) { g_Quit = 1; }
}  // namespace

// Returns 2 for bad arguments, 1 when the server cannot listen and 0 after a signal has ended it.
int main(int argc, char** argv) {
  TestGameServer server;
  server.m_Verbose = true;
  int port = 8080;
  bool users = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Null for the last argument, so an option without its value ends in the usage text.
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (arg == "--port" && value) {
      port = std::atoi(value);
      ++i;
    } else if (arg == "--user" && value) {
      const std::string spec = value;
      const size_t a = spec.find(':');
      // The outer colons bound the password, which may hold colons itself: "bob:a:b:5" gives bob,
      // "a:b" and 5. With a single colon a equals b and the entry is refused.
      const size_t b = spec.rfind(':');
      if (a == std::string::npos || a == b) {
        std::fprintf(stderr, "--user wants name:password:number\n");
        return 2;
      }
      server.AddUser(spec.substr(0, a), spec.substr(a + 1, b - a - 1), std::atoi(spec.c_str() + b + 1));
      users = true;
      ++i;
    } else if (arg == "--misbehave" && value) {
      TestGameServer::Misbehaviour m;
      if (!TestGameServer::ParseMisbehaviour(value, m)) {
        std::fprintf(stderr, "unknown misbehaviour: %s\n", value);
        return 2;
      }
      server.SetMisbehaviour(m);
      ++i;
    } else {
      std::fprintf(stderr,
                   "usage: %s [--port N] [--user name:password:number]... "
                   "[--misbehave none|slow|endless|redirect|short|types|close]\n",
                   argv[0]);
      return 2;
    }
  }
  // The default account exists only when no --user was given.
  if (!users) server.AddUser("alice", "pw", 7);
  // The range is checked before the cast, which would turn 65536 into 0.
  if (port < 0 || port > 65535 || !server.Start(static_cast<uint16_t>(port))) {
    std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::printf("Game server listening on 127.0.0.1:%u\n", server.Port());
  // Output to a pipe is buffered, and the line would otherwise stay there while the program
  // sleeps.
  std::fflush(stdout);
  while (!g_Quit) pause();
  server.Stop();
  return 0;
}
