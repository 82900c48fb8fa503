// Fail-stop heap allocation and StringPool, the bump allocator over 32768-byte blocks that
// nearly every long-lived record and every per-line text field comes from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

constexpr size_t POOL_BLOCK_SIZE = 32768;

struct PoolBlock {
  char* address;
  PoolBlock* next;
};

struct StringPool {
  char* blockEnd = nullptr;        // one past the current block
  char* lastAllocation = nullptr;  // start of the most recent allocation
  char* nextFree = nullptr;        // first free byte of the current block
  PoolBlock* firstBlock = nullptr;
  PoolBlock* lastBlock = nullptr;
  uint16_t alignment = 1;
};

// Never return null: running out of memory is the fatal error
// "Ran out of memory: cannot continue".
void* allocOrFail(size_t size);
void* reallocOrFail(void* pointer, size_t size);

// size bytes rounded up to the pool's alignment, valid until poolReleaseBlocks. A request
// larger than one block gets a dedicated block of its own size.
void* poolAlloc(StringPool* pool, size_t size);
// Gives back the most recent allocation's space to the next request.
void poolUndoLast(StringPool* pool);
// The most recent allocation, or nullptr before the first.
void* poolLast(const StringPool* pool);
// Frees every block; the pool must not be used afterwards.
void poolReleaseBlocks(StringPool* pool);

// A NUL-terminated copy of text in the pool.
char* poolCopy(StringPool* pool, std::string_view text);
// A NUL-terminated copy of text from the heap (allocOrFail).
char* copyString(std::string_view text);

// The general pools (alignment 8): long-lived records, and converted item names. They are
// process-wide as the heap is: code at every depth allocates from them, from the commands to
// the per-line path, and what a run takes stays until the process ends (a process makes one
// run; a test that makes several only grows them). Allocations from gGeneralPool may come from
// several threads at once (they take a lock); the other pools belong to one thread at a time.
extern StringPool gGeneralPool;
extern StringPool gNamePool;
