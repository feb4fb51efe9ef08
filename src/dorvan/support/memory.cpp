#include "dorvan/support/memory.h"

#include <iostream>
#include <new>

#include "dorvan/support/exceptions.h"

namespace dorvan {
namespace {

/// `call` names the failing function with its message code, `failure` is the text for a runtime that throws instead.
template <class Request>
void* obtain(Request request, std::size_t bytes, const char* call, const char* failure) {
  void* block = nullptr;
  try {
    block = request();
  } catch (const std::bad_alloc&) {
    throw DvnMemoryException(failure);
  }
  if (block != nullptr) return block;
  std::cerr << 'E' << call << ": Out of memory - cannot allocate " << bytes << " bytes" << std::endl;
  throw DvnMemoryException(std::string("X") + call + ": Could not allocate enough memory");
}

}  // namespace

void* allocBytes(std::size_t bytes) {
  return obtain([=] { return std::malloc(bytes); }, bytes, "MALLC01 malloc", "Error allocating memory");
}

void* reallocBytes(void* block, std::size_t bytes) {
  return obtain([=] { return std::realloc(block, bytes); }, bytes, "MALLC02 realloc", "Error reallocating memory");
}

}  // namespace dorvan
