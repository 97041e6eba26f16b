// Linked into the programs that load the browser engine, and only those. Under
// AddressSanitizer the engine's own library (libQt6WebEngineCore, not ours) frees at shutdown
// with a size other than the one it allocated, and keeps some allocations until the process
// ends: that one check, and leaks inside that library, are silenced here. The engine also asks
// fontconfig for fonts in ways that leave fontconfig's allocations to the process's end (their
// stacks end inside fontconfig, which has no frame pointers to reach the engine): those too.
// Every other check, and every leak of our own code, is still reported.
//
// The engine's memory watch counts the program's resident growth over its size at rest as what
// the pages cost. AddressSanitizer keeps freed memory out of use, and resident, to catch a use
// after a free (256 MB by default): a reply to a large message had its page dropped for what the
// allocator held, not the page. A small quarantine still catches a use soon after the free.
// Without the sanitizers these functions are never called.
extern "C" const char* __asan_default_options();
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0:quarantine_size_mb=16"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\n"; }
