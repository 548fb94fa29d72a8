// Built into every program of a sanitizer build, nowhere else.
//
// The address sanitizer of the compilers we build with (gcc 12, clang 14) takes a dynamic TLS
// block that happens to start 16 bytes into a page for one laid out by a glibc older than 2.25,
// and reads the two words before it as that block's bounds. The leak checker then walks that
// made-up range at exit and its tracer dies ("Tracer caught signal 11"), with no report, in
// programs that load a GL driver. Whether a block lands there depends on nothing but the heap's
// layout, so a change anywhere in the program can bring it on or take it away. Not intercepting
// __tls_get_addr leaves the checker scanning the static TLS and every thread's stack as before.
//
// An ASAN_OPTIONS in the environment still overrides this, option by option.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
