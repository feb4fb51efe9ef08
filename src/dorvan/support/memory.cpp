#include "dorvan/support/memory.h"

#include <gmp.h>

#include <cstdio>
#include <iostream>
#include <new>

#include "dorvan/support/exceptions.h"

namespace dorvan {
namespace {

constexpr const char* MALLOC_CALL = "MALLC01 malloc";
constexpr const char* REALLOC_CALL = "MALLC02 realloc";

/// `call` names the failing function with its message code.
void reportExhaustion(const char* call, std::size_t bytes) {
  std::cerr << 'E' << call << ": Out of memory - cannot allocate " << bytes << " bytes" << std::endl;
}

/// `failure` is the text for a runtime that throws instead.
template <class Request>
void* obtain(Request request, std::size_t bytes, const char* call, const char* failure) {
  void* block = nullptr;
  try {
    block = request();
  } catch (const std::bad_alloc&) {
    throw DvnMemoryException(failure);
  }
  if (block != nullptr) return block;
  reportExhaustion(call, bytes);
  throw DvnMemoryException(std::string("X") + call + ": Could not allocate enough memory");
}

/// Nothing may run after a failure inside GMP that could touch its numbers, so no destructor runs: only the buffers of
/// what has been reported so far are written out.
[[noreturn]] void endForLackOfMemory(const char* call, std::size_t bytes) {
  reportExhaustion(call, bytes);
  std::cout.flush();
  std::fflush(nullptr);
  std::_Exit(EXIT_FAILURE);
}

void* allocateDigits(std::size_t bytes) {
  void* const block = std::malloc(bytes);
  if (block == nullptr) endForLackOfMemory(MALLOC_CALL, bytes);
  return block;
}

void* reallocateDigits(void* block, std::size_t /*oldBytes*/, std::size_t bytes) {
  void* const moved = std::realloc(block, bytes);
  if (moved == nullptr) endForLackOfMemory(REALLOC_CALL, bytes);
  return moved;
}

void freeDigits(void* block, std::size_t /*bytes*/) { std::free(block); }

}  // namespace

void* allocBytes(std::size_t bytes) {
  return obtain([=] { return std::malloc(bytes); }, bytes, MALLOC_CALL, "Error allocating memory");
}

void* reallocBytes(void* block, std::size_t bytes) {
  return obtain([=] { return std::realloc(block, bytes); }, bytes, REALLOC_CALL, "Error reallocating memory");
}

void installMultiprecisionMemoryFunctions() { mp_set_memory_functions(allocateDigits, reallocateDigits, freeDigits); }

}  // namespace dorvan
