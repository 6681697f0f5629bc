#include "main/buffer_u64_write.h"

#include "io/buffer.h"

void IBuffer_WriteU64(IBuffer* buffer, uint64_t value) {
  if (buffer == nullptr) return;
  // Whatever the scratch value held is released, not overwritten.
  ScriptValue_Release(&buffer->scratch);
  ScriptValue_InitInt64(&buffer->scratch, static_cast<int64_t>(value));
  buffer->Write(BufferDataType::U64, &buffer->scratch);
}

void IBuffer_WriteU64Parts(IBuffer* buffer, uint32_t low, uint32_t high) {
  IBuffer_WriteU64(buffer, (static_cast<uint64_t>(high) << 32) | low);
}
