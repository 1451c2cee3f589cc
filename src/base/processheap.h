#pragma once

// Sets how the C library's heap grows and gives memory back, once, at the start of a
// program: before its threads run. Its defaults suit a program that allocates little.
// Here the threads that read a project, and the code explorer of a large file, allocate
// tens of megabytes in many small blocks, and an editor holds texts of several megabytes
// that it copies and frees again.
// - Each heap grows by some megabytes at a time. By default a thread's heap grows by the
//   page it needs: one system call for every few blocks, each of which stops every
//   other thread of the process that touches a new page.
// - Blocks up to 32 MB come from the heap, and up to 64 MB kept free at its end stay
//   there. By default the library starts at 128 KB and raises both as it sees large
//   blocks freed; until then every large block is made of fresh pages.
void TuneProcessHeap();
