// Script builtins of sockets and servers ("Networking.." group).
#include "io/builtins_network.h"

#include <string>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "core/run_error.h"
#include "io/buffer_table.h"
#include "io/net_socket.h"
#include "io/network.h"
#include "value/script_value.h"

namespace {

// The bytes a send may take from a buffer: none for a missing buffer or a size outside it.
bool SendBytes(ScriptValue* args, int bufferArg, int sizeArg, const unsigned char** data, int* size) {
  // Both ends of the range are allowed: with a 64-byte buffer, sizes 0 and 64 pass while -1 and 65
  // fail. `size` is stored even on failure but `data` only on success, so callers may use `data`
  // only after true. The pointer leads into the buffer itself and must not be freed.
  IBuffer* buffer = Buffer_Get(Arg_GetInt32(args, bufferArg));
  *size = Arg_GetInt32(args, sizeArg);
  if (!buffer || *size < 0 || *size > buffer->size) return false;
  *data = buffer->data;
  return true;
}

void F_NetworkCreateSocket(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Network_CreateSocket(Arg_GetInt32(args, 0)));
}

void F_NetworkCreateSocketExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Network_CreateSocketExt(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)));
}

void F_NetworkCreateServer(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The last argument is all that separates this from network_create_server_raw, which passes
  // true.
  ScriptValue_SetReal(result,
                      Network_CreateServer(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), false));
}

void F_NetworkCreateServerRaw(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result,
                      Network_CreateServer(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), true));
}

void F_NetworkConnect(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Each error below returns with this 0 still in place, so a script sees 0 both for a bad call
  // and for a successful connect. Only a failed handshake gives -1.
  ScriptValue_SetReal(result, 0);
  if (argc != 3) return RunError_Report("Illegal argument count", false);
  // The kinds are checked before any getter reads the arguments: a number, a string, a number.
  if (args[0].Kind() != KIND_REAL || args[2].Kind() != KIND_REAL || args[1].Kind() != KIND_STRING)
    return RunError_Report("Illegal argument type", false);
  NetSocketEntry* entry = Network_Entry(Arg_GetInt32(args, 0));
  // An entry can exist without being in use or without holding a socket, so all three tests are
  // needed before the socket is followed.
  if (!entry || !entry->inUse || !entry->socket) return RunError_Report("Illegal socket index", false);
  ScriptValue_SetReal(result,
                      entry->socket->ConnectWithHandshake(Arg_GetString(args, 1), Arg_GetInt32(args, 2)) == 0 ? 0 : -1);
}

void F_NetworkConnectRaw(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, 0);
  NetSocketEntry* entry = Network_Entry(Arg_GetInt32(args, 0));
  if (!entry || !entry->inUse || !entry->socket) return RunError_Report("Illegal socket index", false);
  // Hands back what Connect returned, where network_connect turns every nonzero outcome into -1.
  // The count and kinds of the arguments are not checked here.
  ScriptValue_SetReal(result, entry->socket->Connect(Arg_GetString(args, 1), Arg_GetInt32(args, 2)));
}

void F_NetworkSendPacket(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  lmSocket* socket = Network_SocketOf(Arg_GetInt32(args, 0));
  const unsigned char* data;
  int size;
  // The socket is tested first, so an unknown id leaves the preset -1 without looking at the
  // buffer. SendBytes has to succeed before `data` and `size` are used.
  if (socket && SendBytes(args, 1, 2, &data, &size)) ScriptValue_SetReal(result, socket->SendPacket(data, size));
}

void F_NetworkSendRaw(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  lmSocket* socket = Network_SocketOf(Arg_GetInt32(args, 0));
  const unsigned char* data;
  int size;
  // Same checks as network_send_packet, but the bytes go through Send instead of SendPacket.
  if (socket && SendBytes(args, 1, 2, &data, &size)) ScriptValue_SetReal(result, socket->Send(data, size));
}

void F_NetworkSendBroadcast(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  lmSocket* socket = Network_SocketOf(Arg_GetInt32(args, 0));
  // This adds an error message for a missing buffer but does not leave the function. The SendBytes
  // test below fails for the same buffer, and the result stays -1.
  if (!Buffer_Get(Arg_GetInt32(args, 2))) RunError_Report("Illegal Buffer ID", false);
  const unsigned char* data;
  int size;
  if (!socket || !SendBytes(args, 2, 3, &data, &size)) return;
  const int sent = socket->Broadcast(Arg_GetInt32(args, 1), data, size);
  // Success reports the size that was asked for, not what Broadcast returned. With 32 bytes, a
  // return of 3 gives the script 32, while a return of -1 is passed on as -1.
  ScriptValue_SetReal(result, sent < 0 ? sent : size);
}

// Shared by both UDP builtins. The arguments are socket, host, port, buffer and size, in that
// order, and a bad socket or size leaves -1.
void SendUdp(ScriptValue* result, ScriptValue* args, bool raw) {
  ScriptValue_SetReal(result, -1);
  const int id = Arg_GetInt32(args, 0);
  lmSocket* socket = Network_SocketOf(id);
  const unsigned char* data;
  int size;
  if (!socket || !SendBytes(args, 3, 4, &data, &size)) return;
  const char* host = Arg_GetString(args, 1);
  const int port = Arg_GetInt32(args, 2);
  // Only the plain builtin on a socket marked reliable goes through Reliable_Send, which takes the
  // id and not the socket. The raw builtin uses SendTo even on a reliable socket, with false as
  // its last argument.
  if (!raw && socket->reliable)
    ScriptValue_SetReal(result, Reliable_Send(id, host, port, data, size));
  else
    ScriptValue_SetReal(result, socket->SendTo(host, port, data, size, !raw));
}

void F_NetworkSendUdp(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SendUdp(result, args, false);
}
void F_NetworkSendUdpRaw(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  SendUdp(result, args, true);
}

void F_NetworkResolve(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Must outlive the set below, which reads its characters. A failed lookup gives an empty string
  // and reports no error.
  std::string text;
  ScriptValue_SetString(result, Net_ResolveText(Arg_GetString(args, 0), &text) ? text.c_str() : "");
}

void F_NetworkDestroy(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Network_Destroy(Arg_GetInt32(args, 0));
}

void F_NetworkSetTimeout(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, 0);
  // An unknown id is no error here: the result simply stays 0.
  if (lmSocket* socket = Network_SocketOf(Arg_GetInt32(args, 0)))
    ScriptValue_SetReal(result, socket->SetTimeouts(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2)));
}

void F_NetworkSetConfig(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Network_SetConfig(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)));
}

}  // namespace

// The table is emptied before the builtins are added, so calling this again also destroys the
// sockets a running game still has. The handlers index args directly, so the numbers must cover
// what they read: SendUdp uses args 0 to 4, hence 5.
void InitNetworkingFunctions() {
  Network_DestroyAll();
  BuiltinTable_Add("network_create_socket", F_NetworkCreateSocket, 1, false);
  BuiltinTable_Add("network_create_socket_ext", F_NetworkCreateSocketExt, 2, false);
  BuiltinTable_Add("network_create_server", F_NetworkCreateServer, 3, false);
  BuiltinTable_Add("network_create_server_raw", F_NetworkCreateServerRaw, 3, false);
  BuiltinTable_Add("network_connect", F_NetworkConnect, 3, false);
  BuiltinTable_Add("network_connect_raw", F_NetworkConnectRaw, 3, false);
  BuiltinTable_Add("network_send_packet", F_NetworkSendPacket, 3, false);
  BuiltinTable_Add("network_send_raw", F_NetworkSendRaw, 3, false);
  BuiltinTable_Add("network_send_broadcast", F_NetworkSendBroadcast, 4, false);
  BuiltinTable_Add("network_send_udp", F_NetworkSendUdp, 5, false);
  BuiltinTable_Add("network_send_udp_raw", F_NetworkSendUdpRaw, 5, false);
  BuiltinTable_Add("network_resolve", F_NetworkResolve, 1, false);
  BuiltinTable_Add("network_destroy", F_NetworkDestroy, 1, false);
  BuiltinTable_Add("network_set_timeout", F_NetworkSetTimeout, 3, false);
  BuiltinTable_Add("network_set_config", F_NetworkSetConfig, 2, false);
}
