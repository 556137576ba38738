#include "engine/physics/bullet_pool.h"

#include <cstddef>
#include <cstdlib>
#include <mutex>

#include <LinearMath/btAlignedAllocator.h>

namespace cb {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kHeader = 16;  // keeps blocks 16-byte aligned; holds the size class
constexpr std::size_t kSmallest = 32;
constexpr int kClasses = 9;  // 32 bytes to 8 KiB; bigger ones (array growth) go straight to malloc
constexpr int kBig = -1;

struct FreeBlock {
    FreeBlock* next;
};

std::mutex lock;  // Bullet runs on the main thread; the lock costs little and guards the rest
FreeBlock* freeLists[kClasses] = {};

int classOf(std::size_t n) {
    std::size_t size = kSmallest;
    for (int k = 0; k < kClasses; ++k, size <<= 1)
        if (n <= size) return k;
    return kBig;
}

void* withHeader(std::size_t payload, int k) {
    auto* p = static_cast<unsigned char*>(std::malloc(payload + kHeader));
    if (!p) return nullptr;
    *reinterpret_cast<int*>(p) = k;
    return p + kHeader;
}

void* poolAlloc(std::size_t n) {
    const int k = classOf(n);
    if (k == kBig) return withHeader(n, kBig);
    {
        std::lock_guard<std::mutex> g(lock);
        if (FreeBlock* b = freeLists[k]) {
            freeLists[k] = b->next;
            return b;
        }
    }
    return withHeader(kSmallest << k, k);
}

void poolFree(void* q) {
    if (!q) return;
    unsigned char* p = static_cast<unsigned char*>(q) - kHeader;
    const int k = *reinterpret_cast<int*>(p);
    if (k == kBig) {
        std::free(p);
        return;
    }
    std::lock_guard<std::mutex> g(lock);
    auto* b = static_cast<FreeBlock*>(q);
    b->next = freeLists[k];
    freeLists[k] = b;
}

bool install() {
    if (kPooled) btAlignedAllocSetCustom(poolAlloc, poolFree);
    return kPooled;
}

// At start-up, so that nothing Bullet allocated before is ever freed here.
const bool installed = install();

}  // namespace

bool bulletPoolInstalled() { return installed; }

}  // namespace cb
