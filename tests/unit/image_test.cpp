// The machine image: its host address fixed by the build, and the
// reservation that ends the process when that address is taken.
#include <sys/mman.h>

#include <gtest/gtest.h>

#include "runtime/image.h"

using namespace tirel;

namespace {

constexpr uint64_t kGiB = uint64_t(1) << 30;

unsigned char *fixed_address() { return reinterpret_cast<unsigned char *>(uintptr_t(TIREL_IMAGE_ADDRESS)); }

// A 4 GiB range beside the image that nothing else uses.
uintptr_t spare_origin() { return uintptr_t(TIREL_IMAGE_ADDRESS) + 8 * kGiB; }

TEST(Image, ImageBaseAndTheAccessorsNameTheFixedAddress) {
  EXPECT_EQ(image_base, fixed_address());
  EXPECT_EQ(host(0), image_base);
  addr_t block = block_alloc(100);
  ASSERT_NE(block, 0u);
  word(block, 1) = 0x12345678;
  uint32_t seen;
  std::memcpy(&seen, image_base + block + 4, sizeof seen);
  EXPECT_EQ(seen, 0x12345678u);
  EXPECT_EQ(machine_address(image_base + block), block);
  block_free(block);
}

TEST(Image, ReservesAFreeRange) {
  uintptr_t origin = spare_origin();
  reserve_image(origin);
  // The whole range is mapped (inaccessible): making its last page
  // accessible succeeds only on a mapping.
  void *last = reinterpret_cast<void *>(origin + 4 * kGiB - kPageSize);
  EXPECT_EQ(mprotect(last, kPageSize, PROT_READ | PROT_WRITE), 0);
  EXPECT_EQ(munmap(reinterpret_cast<void *>(origin), 4 * kGiB), 0);
}

TEST(ImageDeathTest, ARangeInUseEndsTheProcessWithAMessage) {
  // The library itself holds the image at the fixed address.
  EXPECT_EXIT(reserve_image(TIREL_IMAGE_ADDRESS), testing::ExitedWithCode(1),
              "tirel: image: cannot reserve the 4 GiB of the machine image at 0x[0-9a-f]+ \\(the range is in use\\); "
              "build the library with another TIREL_IMAGE_ADDRESS");
  // One page taken anywhere inside the range is enough.
  uintptr_t origin = spare_origin();
  EXPECT_EXIT(
      {
        void *page = reinterpret_cast<void *>(origin + 3 * kGiB);
        if (mmap(page, kPageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0) == page)
          reserve_image(origin);
      },
      testing::ExitedWithCode(1), "the range is in use");
}

}  // namespace
