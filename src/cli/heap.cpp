#include "cli/heap.h"

#include <cstdint>
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace dorvan {
namespace {

constexpr std::uintptr_t HUGE_PAGE = 2 << 20;
/// Address space only: a page takes memory once it is touched. A heap that outgrows this goes on in small pages.
constexpr int RESERVE = 1 << 30;
/// The allocator's defaults.
constexpr int USUAL_PADDING = 128 << 10;
constexpr int USUAL_MAPPED_BLOCKS = 65536;

bool isUnlimited(int resource) {
  rlimit limit{};
  return getrlimit(resource, &limit) == 0 && limit.rlim_cur == RLIM_INFINITY;
}

std::uintptr_t heapEnd() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }

/// Occupies the heap up to its first huge page. It is never touched, and never freed.
void* volatile filler = nullptr;

}  // namespace

void prepareHeap() {
  if (!isUnlimited(RLIMIT_AS) || !isUnlimited(RLIMIT_DATA)) return;

  // A request that the heap cannot hold makes it grow, and by the whole reserve.
  const std::uintptr_t formerEnd = heapEnd();
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TOP_PAD, RESERVE);
  filler = std::malloc(2 * USUAL_PADDING);
  mallopt(M_TOP_PAD, USUAL_PADDING);
  if (filler == nullptr || heapEnd() < formerEnd + RESERVE) {
    mallopt(M_MMAP_MAX, USUAL_MAPPED_BLOCKS);
    return;
  }

  mallopt(M_TRIM_THRESHOLD, -1);
  // A stretch that holds a small page already cannot become a huge one, so the blocks to come start beyond it.
  const auto here = reinterpret_cast<std::uintptr_t>(filler);
  const std::uintptr_t start = (here + 3 * USUAL_PADDING + HUGE_PAGE) & ~(HUGE_PAGE - 1);
  madvise(reinterpret_cast<void*>(start), heapEnd() - start, MADV_HUGEPAGE);  // NOLINT(performance-no-int-to-ptr)
  filler = std::realloc(filler, start - here);
}

}  // namespace dorvan

#else

void dorvan::prepareHeap() {}

#endif
