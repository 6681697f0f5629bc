// A loopback port that nothing listens on at the moment of asking (tests' servers bind it next), and
// the address tests' own peers connect, bind or send to.
#pragma once
#include <netinet/in.h>
#include <sys/socket.h>

int FreePort(int type = SOCK_STREAM);

// 127.0.0.1 at `port` (0: any port, as a bind picks one).
sockaddr_in LoopbackAddress(int port);
