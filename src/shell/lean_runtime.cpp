// Linked into the program only where the C++ runtime is linked in (the lean
// link). The runtime's default terminate handler names the type of the
// exception that ended the program, and turns that name into C++ first with
// the runtime's demangler: some 40 KiB of code and tables that would be loaded
// at every start for a message that a correct run never prints. The link
// sends the handler's call here instead, which declines as for a name it
// cannot read, so that the handler prints the name as the compiler wrote it
// (c++filt reads it back).

#include <cstddef>

// The name is the one the linker's --wrap gives the runtime's function.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" char* __wrap___cxa_demangle(const char* /*mangled*/, char* /*buffer*/,
                                       std::size_t* /*length*/, int* status) {
  if (status != nullptr) *status = -2;  // "not a valid name": print it unchanged
  return nullptr;
}
