#pragma once
// A shared library loaded at the first call of one of its functions rather than at start-up.
// Loading and relocating a library (and the libraries it brings) is a good part of what
// starting the program costs, so one that a first window never uses waits for its first call.
// The program calls the library's functions by their usual names: a file of the library's
// users defines each with DEFERRED_FUNCTION, and its first call finds the library's own.
//
// A library or function that cannot be found is an installation fault, as a missing library
// at start-up was: said on the standard error, and the program ends.
namespace DeferredLibrary {
// The address of `function` in the library named `library` (its soname), loaded on first use.
void* symbol(const char* library, const char* function);
}  // namespace DeferredLibrary

// Defines the C function `name` of `library`: `params` its parameter list as the library's
// header declares it (the compiler holds the two to the same type), `args` the names passed on.
#define DEFERRED_FUNCTION(library, type, name, params, args)                                                \
    extern "C" type name params {                                                                           \
        static const auto real = reinterpret_cast<type(*) params>(DeferredLibrary::symbol(library, #name)); \
        return real args;                                                                                   \
    }
