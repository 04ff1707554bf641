// Where the C++ library's failures end in the program.
//
// The program is built without exceptions: it runs one thread, throws nothing
// and catches nothing, so a failure inside the library has nowhere to unwind to.
// It ends the process here, as an uncaught exception did before through
// std::terminate. Only two failures can happen at all: memory running out in
// operator new, and a string asked to grow past its max_size(), which no text
// of ours comes near (a field holds what an edit control holds, some millions of
// characters at most). The library's own versions of these functions throw, and
// would bring its exception machinery, the unwinder and the demangler of the
// terminate handler into the .exe; these take their place at link time.
#include <bits/functexcept.h>

#include <cstdlib>
#include <new>

[[noreturn]] static void EndOnLibraryFailure() { std::abort(); }

namespace std {
void __throw_bad_alloc() { EndOnLibraryFailure(); }
void __throw_bad_array_new_length() { EndOnLibraryFailure(); }
void __throw_length_error(const char*) { EndOnLibraryFailure(); }
}  // namespace std

void* operator new(std::size_t size) {
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  EndOnLibraryFailure();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
