#pragma once
// Large buffers touched once from end to end (the Workbook stream being
// written, a data file being read) are faster with their pages made at once
// than with one page fault every 4 KiB. Only a hint: nothing happens where
// the system cannot do it.
#include <cstddef>

namespace qor::xls {

// Makes the pages of [p, p + n) present and writable, if the system can.
void prefault(void* p, std::size_t n);

// n bytes, prefaulted, aligned for huge pages when that long; given back
// with freeLarge(p, n).
void* allocateLarge(std::size_t n);
void freeLarge(void* p, std::size_t n);

}  // namespace qor::xls
