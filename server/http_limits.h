#pragma once
// What one client may cost the server: connections, time and header memory.
// The defaults leave the game's own requests (a few short headers, one
// keep-alive connection per player) far from every limit.

namespace pourly::server {

struct HttpLimits {
  // Seconds a connection has to send a whole request (headers and body),
  // counted from when it opened or its previous answer went out; idle and
  // trickling connections are closed after it.
  int requestTimeoutSeconds = 10;
  // Seconds an answer may go without the client taking a byte of it. Only a
  // reader that stopped reading is closed: a phone on a slow or briefly lost
  // network still gets the rest of a large file.
  int answerStallSeconds = 120;
  // The request headers' total size (names, values and line ends) and count;
  // beyond either the answer is 431.
  int maxHeaderBytes = 8192;
  int maxHeaders = 64;
  // Open connections from one address; 0: no limit. Players behind one
  // carrier NAT share an address, so this stays well above one player's need.
  int connectionsPerAddress = 64;
  // Connections the kernel may queue before the server accepts them.
  int listenBacklog = 511;
  // Open connections in all, within what the open-file limit leaves. An idle
  // connection costs a few kilobytes and no thread, so the total is sized as
  // an event-driven server's is; near it, connections that owe a request give
  // way first (ConnectionDeadlines).
  int maxConnections = 20000;
};

}  // namespace pourly::server
