#pragma once

#include <cstddef>

// Sets how the C library's heap grows and gives memory back, once, at the start of a
// program: before its threads run. Its defaults suit a program that allocates little.
// Here the threads that read a project, and the code explorer of a large file, allocate
// tens of megabytes in many small blocks, and an editor holds texts of several megabytes
// that it copies and frees again.
// - Each heap grows by a megabyte at a time. By default a thread's heap grows by the
//   page it needs: one system call for every few blocks, each of which stops every
//   other thread of the process that touches a new page.
// - Blocks up to 32 MB come from the heap. By default the library starts at 128 KB and
//   raises it as it sees large blocks freed; until then every large block is made of
//   fresh pages.
// - A heap's free end goes back to the system once it passes a few megabytes: a thread's
//   heap is given back no other way. Small blocks freed join their free neighbours at
//   once, so that the last of them reach the free end too.
void TuneProcessHeap();

// Fills the whole pages of a fresh block in one call: a first touch of each would stop the
// thread in the system once a page. Systems without the call fill them as they are touched.
void PopulatePages(void *block, std::size_t size);

// Fills the first bytes of the calling thread's heap with pages at once, the first time the
// thread calls it: the heap then keeps them for the blocks the thread takes next. A thread
// that reads a project takes some megabytes in small blocks, and each fresh page the heap
// touched stopped the thread in the system: one call for all of them costs a small part of
// that. Does nothing where the heap does not keep what is freed (TuneProcessHeap not called).
void PrefillThreadHeap(std::size_t bytes);

// Hands the free pages inside every heap back to the system, not only those at a heap's
// end: after a large file closed, most of what it took lies between blocks still in use.
// Looks at every free block of every heap, so it is for a pause after much was freed.
void GiveBackFreeHeap();
