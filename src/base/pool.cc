// Fail-stop allocation and the block pools. Blocks are 32768 bytes; a request that does not
// fit one block gets a block of its own size, so no allocation ever spans memory it lacks.
#include "base/pool.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "base/diagnostics.h"

StringPool gGeneralPool{nullptr, nullptr, nullptr, nullptr, nullptr, 8};
StringPool gNamePool{nullptr, nullptr, nullptr, nullptr, nullptr, 8};

void* allocOrFail(size_t size) {
  void* p = malloc(size ? size : 1);
  if (!p) fatal("Ran out of memory: cannot continue");
  return p;
}

void* reallocOrFail(void* pointer, size_t size) {
  void* p = realloc(pointer, size ? size : 1);
  if (!p) fatal("Ran out of memory: cannot continue");
  return p;
}

static void appendBlock(StringPool* pool, char* address) {
  PoolBlock* node = static_cast<PoolBlock*>(allocOrFail(sizeof(PoolBlock)));
  node->address = address;
  node->next = nullptr;
  if (pool->lastBlock)
    pool->lastBlock->next = node;
  else
    pool->firstBlock = node;
  pool->lastBlock = node;
}

namespace {

void* allocInPool(StringPool* pool, size_t size) {
  size_t align = pool->alignment ? pool->alignment : 1;
  size_t rounded = (size + align - 1) / align * align;
  if (rounded == 0) rounded = align;
  if (pool->lastAllocation && static_cast<size_t>(pool->blockEnd - pool->nextFree) >= rounded) {
    pool->lastAllocation = pool->nextFree;
    pool->nextFree += rounded;
    return pool->lastAllocation;
  }
  size_t blockSize = rounded > POOL_BLOCK_SIZE ? rounded : POOL_BLOCK_SIZE;
  char* block = static_cast<char*>(allocOrFail(blockSize));
  appendBlock(pool, block);
  pool->blockEnd = block + blockSize;
  pool->lastAllocation = block;
  pool->nextFree = block + rounded;
  return block;
}

// The general pool is the one pool several threads take from at once: the reader of a
// parallel read opens files and detects their layouts ahead of their turn (zip members'
// entries, compiled formats) while the counting thread adds days to the day series. Its
// allocations are few, so a lock costs nothing that shows.
std::mutex gGeneralPoolMutex;

}  // namespace

void* poolAlloc(StringPool* pool, size_t size) {
  if (pool != &gGeneralPool) return allocInPool(pool, size);
  std::lock_guard<std::mutex> lock(gGeneralPoolMutex);
  return allocInPool(pool, size);
}

void poolUndoLast(StringPool* pool) {
  if (pool->lastAllocation) pool->nextFree = pool->lastAllocation;
}

void* poolLast(const StringPool* pool) { return pool->lastAllocation; }

void poolReleaseBlocks(StringPool* pool) {
  for (PoolBlock* node = pool->firstBlock; node; node = node->next) {
    free(node->address);
    node->address = nullptr;
  }
  pool->blockEnd = pool->lastAllocation = pool->nextFree = nullptr;
}

char* poolCopy(StringPool* pool, std::string_view text) {
  char* copy = static_cast<char*>(poolAlloc(pool, text.size() + 1));
  memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

char* copyString(std::string_view text) {
  char* copy = static_cast<char*>(allocOrFail(text.size() + 1));
  memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}
