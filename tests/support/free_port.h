// A loopback port that nothing listens on at the moment of asking (tests' servers bind it next).
#pragma once
#include <sys/socket.h>

int FreePort(int type = SOCK_STREAM);
