// Linked into every executable of a sanitizer build (SCHOOLDAY_SANITIZE=ON).
//
// The sanitizer runtime of GCC 12 (and of LLVM up to 16) guesses where a
// dynamic TLS block lies from its address alone: a block that starts 16 bytes
// into a page is taken for one with a glibc 2.18 header, and the two words in
// front of it are read as its start and size. glibc 2.25 dropped that header.
// Mesa's llvmpipe gets such a block from malloc, and when the heap happens to
// put it at that offset (the layout shifts with the number of rasterizer
// threads, which pinning with taskset changes), LeakSanitizer's tracer scans
// the bogus range at exit and dies: "Tracer caught signal 11". Leak checking
// stays on; only that guess is turned off. ASAN_OPTIONS still overrides it.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
