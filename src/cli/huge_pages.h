#pragma once
// Commands that work over a whole register touch a lot of fresh memory (the
// tables' mirror, result rows, workbook cells). Faulting it in 4 KiB page by
// page costs more than the work itself on some machines; in 2 MiB pages it
// is a fraction of that.

namespace qor::cli {

// Whether marking memory gives huge pages here: the system makes them on
// request ("always" or "madvise") and no sanitizer stands in for the C
// library's allocator.
bool hugePagesOnRequest();

// Sets the C library's heap up so that what it hands out next lies in a
// stretch of address space marked for transparent huge pages: the heap is
// grown by a large step at once (address space only; pages are made as they
// are first touched) and the stretch is marked. Does nothing where the system
// makes no huge pages on request, under a sanitizer, when the caller tuned
// the allocator (GLIBC_TUNABLES names glibc.malloc) or set QOR_NO_HUGE_PAGES.
// Returns whether the heap was marked.
bool useHugePagesForHeap();

}  // namespace qor::cli
