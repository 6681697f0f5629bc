// This program's tests open files, folders, pipes, sockets and children, and keep none of them for
// the process: every descriptor a test leaves open is a close forgotten (support/alive_check.h).
#include "support/alive_check.h"

extern "C" bool AliveCheck_CountsDescriptors() { return true; }
